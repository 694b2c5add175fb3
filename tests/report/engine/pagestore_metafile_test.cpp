#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "tests/support/testsupport.h"

namespace {

std::unique_ptr<TMetafile> recordPage(int n) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetMMWidth(21000);
  mf->SetMMHeight(29700);
  {
    TMetafileCanvas c(mf.get(), nullptr);
    c.Font()->SetSize(10);
    c.TextOut(40, 40, "Page " + IntToStr(n));
    for (int row = 0; row < n; ++row) c.TextOut(40, 80 + 16 * row, "Line " + IntToStr(row * 37));
    c.Rectangle(30, 30, 700, 100 + 16 * n);
  }
  return mf;
}

}  // namespace

TEST(QRPageListMetafiles, SavedReportReadsBackPageForPage) {
  std::vector<std::unique_ptr<TMetafile>> pages;
  for (int n = 1; n <= 6; ++n) pages.push_back(recordPage(n));
  TempDir dir;
  for (bool compression : {false, true}) {
    SCOPED_TRACE(compression ? "compressed" : "plain");
    String path = dir.file(compression ? "coded.QRP" : "plain.QRP");
    {
      TQRStream stream(QRPageStreamMemoryLimit);
      TQRPageList run;
      run.SetStream(&stream);
      run.Compression = compression;
      for (auto& p : pages) run.AddPage(p.get());
      run.Finish();
      std::unique_ptr<TMetafile> third(run.GetPage(3));
      ASSERT_TRUE(third);
      EXPECT_EQ(third->Bytes(), pages[2]->Bytes());
      run.SaveToFile(path);
    }
    TQRPageList loaded;
    loaded.LoadFromFile(path);
    ASSERT_EQ(loaded.PageCount(), 6);
    for (int n : {6, 1, 4, 2, 5, 3}) {
      std::unique_ptr<TMetafile> mf(loaded.GetPage(n));
      ASSERT_TRUE(mf) << n;
      EXPECT_EQ(mf->Bytes(), pages[size_t(n - 1)]->Bytes()) << n;
    }
    EXPECT_EQ(loaded.GetPage(7), nullptr);
    EXPECT_EQ(loaded.GetPage(0), nullptr);
    if (!compression) {
      // A real metafile's signature sits where the header sniffing looks for it.
      TMemoryStream f;
      f.LoadFromFile(path);
      EXPECT_EQ(f.Bytes().substr(176, 4), " EMF");
      EXPECT_EQ(QRPFileHeaderSize(f), 128);
    }
  }
}

TEST(QRPageListMetafiles, PageThatIsNotAMetafileIsRefused) {
  TQRStream stream(QRPageStreamMemoryLimit);
  TQRPageList l;
  l.SetStream(&stream);
  l.AddPageBytes(String(200, 'x'));
  auto good = recordPage(1);
  String extra = good->Bytes() + "tail";
  l.AddPageBytes(extra);
  EXPECT_THROW(l.GetPage(1), EInvalidGraphic);
  EXPECT_THROW(l.GetPage(2), EQRPFileError) << "a record holds one metafile, nothing more";
  EXPECT_THROW(l.AddPage(nullptr), EInvalidOperation);
}
