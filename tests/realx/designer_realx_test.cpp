// The report designer in real windows: the file dialogs of the toolkit and bands sized by the
// mouse, as a report author meets them.
#include <gtest/gtest.h>

#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/extctrls.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "tests/app/inv_fixture.h"
#include "tests/realx/xsession.h"

namespace {

template <class F> F* shownForm(const String& name = "") {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = DynamicAs<F>(Screen->Forms(i)); f && f->Visible() && (name.empty() || f->Name() == name)) return f;
  return nullptr;
}

class RealXDesigner : public InvoicingTest {
protected:
  void SetUp() override {
    TXSession* x = CurrentXSession();
    if (!x || !x->Started()) GTEST_SKIP() << "no X server: " << (x ? x->Error() : "");
    ASSERT_TRUE(x->WindowManagerUp()) << x->Error();
    InvoicingTest::SetUp();
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    SetDesignerSettingsFolders(settings.file(""), settings.file(""));
  }
  void TearDown() override {
    TXSession* x = CurrentXSession();
    if (!x || !x->Started() || !x->WindowManagerUp()) return;
    SetDesignerSettingsFolders("", "");
    InvoicingTest::TearDown();
  }
  TempDir settings;
};

// "Create New Report" asks for a name in the toolkit's save dialog, which takes a name that is
// not there yet; the designer opens on it.
TEST_F(RealXDesigner, CreateNewReportTakesANameNotYetThere) {
  const String file = settings.file("CustomerList.qr2");
  String caption;
  bool typed = false, done = false;
  // Each tick looks once and acts: it runs in whichever window's loop is running (the toolkit's
  // file dialog, the designer's), so it never waits itself.
  auto* script = new TTimer(nullptr);
  auto freeScript = ScopeExit([script] { script->Free(); });
  script->SetInterval(150);
  script->SetEnabled(false);
  const uint32_t started = GetTickCount();
  script->OnTimer = [&](TObject*) {
    if (done) return;
    if (GetTickCount() - started > 30000) {
      // The dialog refused the name (or nothing came): leave nothing open for the next test.
      done = true;
      for (int i = 0; i < 3; ++i) XKey("Escape");
      if (auto* d = shownForm<TReportDesignerForm>()) d->SetModalResult(mrCancel);
      return;
    }
    if (auto* expert = shownForm<TForm>("QRExpertBaseForm")) {
      expert->SetModalResult(mrCancel);  // this author designs by hand
    } else if (auto* designer = shownForm<TReportDesignerForm>()) {
      caption = designer->Caption();
      designer->SetModalResult(mrCancel);
      done = true;
    } else if (!typed && XWindowShown("Create New Report")) {
      Settle(300);
      XType(file);
      XKey("Return");
      typed = true;
    }
  };
  frmFinReports->Show();
  ASSERT_TRUE(WaitUntil([] { return frmFinReports->Visible(); }));
  Settle(300);
  XClick(frmFinReports->btnNewReport);
  script->SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return done; }, 40000));
  EXPECT_TRUE(typed) << "no save dialog";
  EXPECT_EQ(caption, file) << "the dialog did not take a new name";
  EXPECT_TRUE(WaitUntil([] { return frmFinReports->ReportDesignerDialog1->CurrentForm() == nullptr; }, 5000));
}

// A new band is 40 pixels high, and dragging its lower edge makes it higher.
TEST_F(RealXDesigner, ANewBandGrowsWhenItsLowerEdgeIsDragged) {
  auto* w = new TReportDesignerForm(nullptr);
  auto freeWindow = ScopeExit([w] { w->Free(); });
  w->AfterConstruction();
  TQRepDesigner* d = w->QRepDesigner1;
  d->AutoEditAfterInsert = false;
  w->Show();
  ASSERT_TRUE(WaitUntil([w] { return w->Visible(); }));
  Settle(500);
  // Placed as the author does: the band button, then a click on the page.
  XClick(w->BandSpeedButton);
  ASSERT_TRUE(WaitUntil([d] { return d->InsertMode() == imBand; }, 3000));
  XClickAt(w->QuillReport->ClientToScreen(Point(100, 100)));
  ASSERT_TRUE(WaitUntil([d] { return d->FirstSelected() && d->FirstSelected()->Is<TQRCustomBand>(); }, 3000));
  auto* band = static_cast<TQRCustomBand*>(d->FirstSelected());
  EXPECT_EQ(band->Height(), 40);
  Settle(300);
  TRuntimeComponentMover* frame = d->Mover();
  ASSERT_TRUE(frame && frame->Visible());
  const TPoint edge = frame->ClientToScreen(Point(frame->Width() / 2, frame->Height() - 2));
  XDrag(edge, {edge.X, edge.Y + 40});
  EXPECT_TRUE(WaitUntil([band] { return band->Height() >= 70; }, 3000)) << "height " << band->Height();
  EXPECT_TRUE(d->Modified());
}

}  // namespace
