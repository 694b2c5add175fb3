#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/messages.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrprinter.h"
#include "tests/support/testsupport.h"

namespace {

// The window that follows a run: keeps every message it receives.
class TRecordingClient : public TComponent, public TMessageTarget {
public:
  TRecordingClient() : TComponent(nullptr) {}
  void Dispatch(TMessage& m) override { received.push_back({m.Msg, int(m.WParam)}); }
  std::vector<std::pair<uint32_t, int>> received;
  std::vector<int> of(uint32_t msg) const {
    std::vector<int> r;
    for (auto& [m, w] : received)
      if (m == msg) r.push_back(w);
    return r;
  }
};

std::shared_ptr<TRecordingPrinter> recorder(std::vector<int> papers = {1, 5, 7, 8, 9, 11}, int dpi = 600) {
  TRecordingPrinterOptions o;
  o.Name = "Recorder";
  o.XResolution = o.YResolution = dpi;
  o.PaperCodes = std::move(papers);
  return std::make_shared<TRecordingPrinter>(o);
}

// Draws a page whose number can be read back from the metafile.
void drawPage(TQRPrinter& p, int n) {
  p.Canvas()->TextOut(p.XPos(100), p.YPos(100), "Page " + IntToStr(n));
}

String pageText(const String& metafileBytes) {
  TMetafile mf;
  mf.SetBytes(metafileBytes);
  String dump = DumpMetafile(mf);
  size_t at = dump.find("Page ");
  return at == String::npos ? String() : dump.substr(at, dump.find_first_of("\"\n", at) - at);
}

class QRPrinterTest : public ::testing::Test {
protected:
  void SetUp() override { Application->ProcessMessages(); }
  TScopedPrinterDevices devices_{{recorder()}};
};

TEST_F(QRPrinterTest, ThreePagesToTheStorePostPageAvailableOneTwoThree) {
  TRecordingClient client;
  TQRPrinter p;
  p.SetClient(&client);
  p.PrinterBeginDoc();
  EXPECT_EQ(p.Status(), mpBusy);
  for (int n = 1; n <= 3; ++n) {
    p.PrinterNewPage();
    ASSERT_NE(p.Canvas(), nullptr);
    drawPage(p, n);
  }
  p.PrinterEndDoc();
  Application->ProcessMessages();
  EXPECT_EQ(client.of(CM_QRPAGEAVAILABLE), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.Status(), mpFinished);
  EXPECT_EQ(p.PageCount(), 3);
  EXPECT_EQ(p.PageList()->PageCount(), 3);
  for (int n = 1; n <= 3; ++n) {
    std::unique_ptr<TMetafile> page(p.GetPage(n));
    ASSERT_TRUE(page);
    EXPECT_EQ(pageText(page->Bytes()), "Page " + IntToStr(n));
  }
  EXPECT_EQ(p.GetPage(0), nullptr);
  EXPECT_EQ(p.GetPage(4), nullptr);
}

TEST_F(QRPrinterTest, PagesOfTheStoreHaveThePaperSizeAtScreenResolution) {
  TQRPrinter p;
  p.SetPaperSize(TQRPaperSize::A4);
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.PrinterEndDoc();
  std::unique_ptr<TMetafile> page(p.GetPage(1));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Width(), 794);   // 210 mm at 96 ppi
  EXPECT_EQ(page->Height(), 1123);  // 297 mm
}

TEST_F(QRPrinterTest, StatusErrors) {
  TQRPrinter p;
  try {
    p.PrinterNewPage();
    FAIL() << "NewPage before BeginDoc";
  } catch (const EQRError& e) {
    EXPECT_STREQ(e.what(), "Illegal call to NewPage");
  }
  p.PrinterBeginDoc();
  try {
    p.PrinterBeginDoc();
    FAIL() << "BeginDoc while busy";
  } catch (const EQRError& e) {
    EXPECT_STREQ(e.what(), "QRPrinter not ready");
  }
  p.PrinterNewPage();
  p.PrinterEndDoc();
  EXPECT_THROW(p.PrinterNewPage(), EQRError);
  EXPECT_THROW(p.PrinterBeginDoc(), EQRError);
  p.Cleanup();
  EXPECT_EQ(p.Status(), mpReady);
  EXPECT_EQ(p.GetPage(1), nullptr);
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.PrinterEndDoc();
  EXPECT_EQ(p.PageCount(), 1);
}

TEST_F(QRPrinterTest, SaveBeforeTheRunHasFinishedWritesNothing) {
  TempDir dir;
  TQRPrinter p;
  p.PrinterBeginDoc();
  p.PrinterNewPage();
  p.Save(dir.file("busy.qrp"));
  EXPECT_FALSE(FileExists(dir.file("busy.qrp")));
  p.PrinterEndDoc();
  p.Save(dir.file("done.qrp"));
  EXPECT_TRUE(FileExists(dir.file("done.qrp")));
}

TEST_F(QRPrinterTest, Coordinates) {
  TQRPrinter p;
  p.PrinterBeginDoc();
  EXPECT_EQ(p.XPos(p.LeftOffset()), 0);
  EXPECT_EQ(p.XSize(254), 96);
  EXPECT_EQ(p.YSize(2540), 960);
  // 96 / 254 per tenth: 127 tenths are 48 pixels exactly; halves go to the even neighbour.
  EXPECT_EQ(p.XSize(127), 48);
  EXPECT_EQ(p.XSize(254.0 / 96 * 2.5), 2);
  EXPECT_EQ(p.XSize(254.0 / 96 * 3.5), 4);
  EXPECT_EQ(p.XSize(-254.0 / 96 * 2.5), -2);
  p.PrinterNewPage();
  p.PrinterEndDoc();
}

}  // namespace
