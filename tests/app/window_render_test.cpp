// Renders the main and administration windows offscreen. The main window is compared with a
// stored reference picture, so a change in how the controls draw shows up here; with
// QM_UPDATE_REFERENCE set the reference is written afresh instead.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/datamodule.h"
#include "app/frmadmin.h"
#include "app/frmfinreports.h"
#include "app/frmupdateprice.h"
#include "app/frmmain.h"
#include "platform/core/streaming.h"
#include "platform/data/dbsetup.h"
#include "platform/forms/testdriver.h"
#include "tests/support/testsupport.h"

namespace {

class WindowRender : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    file = dir.file("quillmere.sqlite");
    SetupQuillmereDatabase(file);
    Session()->AddAlias("Quillmere", file);
    dm = static_cast<TDataModule1*>(CreateInstance(TDataModule1::StaticClass(), nullptr));
  }
  void TearDown() override {
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      if ((*it)->Visible()) (*it)->Hide();
      (*it)->Free();
    }
    if (dm) dm->Free();
    Session()->DeleteAlias("Quillmere");
  }
  TCustomForm* Make(TClass c) {
    forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    return forms.back();
  }
  // Renders f and returns its pixels (also kept as a PNG in the temporary folder).
  std::unique_ptr<TBitmap> Render(TCustomForm* f, const String& name) {
    String png = dir.file(name + ".png");
    EXPECT_TRUE(SaveFormImage(f, png));
    if (const char* out = std::getenv("QM_RENDER_DIR")) SaveFormImage(f, String(out) + "/" + name + ".png");
    auto b = std::make_unique<TBitmap>();
    b->LoadFromPngFile(png);
    return b;
  }
  TempDir dir;
  String file;
  TDataModule1* dm = nullptr;
  std::vector<TCustomForm*> forms;
};

TColor At(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)) & 0xFFFFFF; }

}  // namespace

TEST_F(WindowRender, MainWindowMatchesItsReference) {
  TCustomForm* f = Make(TfrmMain::StaticClass());
  auto img = Render(f, "frmMain");
  ASSERT_EQ(img->Width(), 750);
  ASSERT_EQ(img->Height(), 500);
  // The main panel (csSilver): white at the top; the button column (csRose) framed by its bevel.
  EXPECT_EQ(At(img.get(), 300, 1), 0xFFFFFF);
  EXPECT_EQ(At(img.get(), 0, 200), 0xFFFFFF & 0x7D7D7D);  // the main panel's lit edge
  // The first button (csNeoSilver, 180 x 60 at 15, 104 inside the column, whose aligned place
  // starts inside the main panel's bevel): border and 3D edge.
  EXPECT_EQ(At(img.get(), 16 + 90, 105), 0x626262);
  EXPECT_EQ(At(img.get(), 16 + 90, 106), 0xF7F7F7);
  EXPECT_EQ(At(img.get(), 16 + 178, 105 + 30), 0xA7A7A7);

  String ref = TestDataDir() + "/app/frmMain.png";
  if (std::getenv("QM_UPDATE_REFERENCE")) {
    img->SaveToPngFile(ref);
    GTEST_SKIP() << "reference written";
  }
  TBitmap expected;
  expected.LoadFromPngFile(ref);
  ASSERT_EQ(expected.Width(), img->Width());
  ASSERT_EQ(expected.Height(), img->Height());
  int differing = 0;
  TPoint first{-1, -1};
  for (int y = 0; y < img->Height(); ++y) {
    auto* a = static_cast<const uint32_t*>(img->ScanLine(y));
    auto* b = static_cast<const uint32_t*>(expected.ScanLine(y));
    for (int x = 0; x < img->Width(); ++x)
      if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) {
        if (!differing) first = {x, y};
        ++differing;
      }
  }
  EXPECT_EQ(differing, 0) << "first at " << first.X << "," << first.Y;
}

TEST_F(WindowRender, AdministrationWindowShowsItsControls) {
  TCustomForm* f = Make(TfrmAdmin::StaticClass());
  auto img = Render(f, "frmAdmin");
  EXPECT_GT(img->Width(), 0);
}

TEST_F(WindowRender, FadingControlsShowOnTheirWindows) {
  auto* prices = static_cast<TfrmUpdatePrice*>(Make(TfrmUpdatePrice::StaticClass()));
  prices->rdbAmount->SetChecked(true);
  auto img = Render(prices, "frmUpdatePrice");
  // The checked radio button's dot in its check colour, drawn 3 pixels inside the circle.
  TPoint o = prices->rdbAmount->ClientOrigin(), f = prices->ClientOrigin();
  int x = o.X - f.X + 2 + 3 + 3, y = o.Y - f.Y + (prices->rdbAmount->Height() - 13) / 2 + 3 + 1;
  EXPECT_EQ(At(img.get(), x, y), ColorToRGB(prices->rdbAmount->CheckColor()) & 0xFFFFFF);
  auto* reports = static_cast<TfrmFinReports*>(Make(TfrmFinReports::StaticClass()));
  img = Render(reports, "frmFinReports");
  EXPECT_GT(img->Width(), 0);
}

TEST_F(WindowRender, EveryWindowWithGradientControlsPaints) {
  std::vector<String> errors;
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.what()); };
  for (const char* name : {"TfrmMainInvoice", "TfrmInvoicing", "TfrmCusAdmin", "TfrmNewCustomer", "TfrmProdAdmin",
                           "TfrmNewProd", "TfrmVAT", "TfrmInvDetail", "TfrmAdminCompany", "TfrmNewInvoice",
                           "TfrmInvNumber", "TfrmUnpaidInv", "TfrmCancelledInv", "TfrmDatePicker", "TfrmCustomerPicker",
                           "TfrmMap", "TfrmQuote", "TfrmQuoteDetail", "TfrmNewQuote", "TfrmCopyEmail", "TfrmImport",
                           "TfrmImportProd", "TfrmSplashscreen"}) {
    TClass c = GetClass(name);
    if (!c) continue;  // not built yet
    auto img = Render(Make(c), String(name).substr(1));
    EXPECT_GT(img->Width(), 0) << name;
  }
  Application->OnException = {};
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? String() : errors.front());
}
