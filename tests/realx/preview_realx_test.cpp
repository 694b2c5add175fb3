// The preview in real windows: an X server and a window manager, input through the server.
// Offscreen tests cannot see modality, stacking or focus between windows; these can.
#include <gtest/gtest.h>

#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/extctrls.h"
#include "platform/core/scopeguard.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprogress.h"
#include "report/runtime/loadwatch.h"
#include "tests/app/inv_fixture.h"
#include "tests/realx/xsession.h"
#include "tests/support/statementwatchdog.h"
#include "tests/support/designwindow.h"

namespace {

std::vector<TQRStandardPreview*> openPreviews() {
  std::vector<TQRStandardPreview*> list;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* p = DynamicAs<TQRStandardPreview>(Screen->Forms(i)); p && p->Visible()) list.push_back(p);
  return list;
}

bool finished(TQRStandardPreview* p) { return p->QRPrinter() && p->QRPrinter()->Status() == mpFinished; }

class RealXPreview : public InvoicingTest {
protected:
  void SetUp() override {
    if (!RealX() || !RealX()->Started()) GTEST_SKIP() << "no X server: " << (RealX() ? RealX()->Error() : "");
    ASSERT_TRUE(RealX()->WindowManagerUp()) << RealX()->Error();
    InvoicingTest::SetUp();
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    frmMain->AppPath = ExtractFilePath(String(QM_REPORTS_DIR));
    exec("INSERT INTO Invoice (Inv_Number, Cus_Code, Inv_Date, Inv_VAT) VALUES (1001, 1, '2026-03-02', 14)");
    exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount_Price)"
         " VALUES (1001, 'W1', 3, 10, 10)");
    selectCustomer("Anna Botha");
  }
  void TearDown() override {
    for (TQRStandardPreview* p : openPreviews()) p->Close();
    WaitUntil([] { return openPreviews().empty(); }, 2000);
    if (RealX() && RealX()->Started() && RealX()->WindowManagerUp()) InvoicingTest::TearDown();
  }
  void exec(const String& sql) {
    dm->tblInvoice->Database()->Execute(sql);
    dm->tblCustomer->Refresh();
    dm->tblInvoice->Refresh();
  }

  // Shows the invoice list modally, as the invoicing window does, and runs script inside its
  // modal loop; a watchdog closes what a failing script left open so that the loop ends.
  void overModalInvoiceList(const std::function<void()>& script) {
    bool ran = ScriptWhileModal(
        [] {
          frmInvoicing->Show();
          frmInvoicing->btnNewInvoiceClick(nullptr);
        },
        [&] {
          ASSERT_TRUE(WaitXActive(frmMainInvoice));
          script();
          // The modal window takes clicks again once the previews are gone.
          XClick(frmMainInvoice->btnClose);
          EXPECT_TRUE(WaitUntil([] { return frmMainInvoice->ModalResult() != mrNone; }, 5000))
              << "the invoice list took no click";
        },
        [] {
          for (TQRStandardPreview* p : openPreviews()) p->Close();
          frmMainInvoice->SetModalResult(mrCancel);
        });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(frmMainInvoice->Visible());
  }

  // Clicks "Print" in the invoice list and waits for the preview to show its finished run.
  TQRStandardPreview* printFromList() {
    size_t before = openPreviews().size();
    XClick(frmMainInvoice->btnViewInv);
    TQRStandardPreview* p = nullptr;
    bool shown = WaitUntil([&] {
      auto list = openPreviews();
      if (list.size() <= before) return false;
      p = list.back();
      return finished(p);
    });
    EXPECT_TRUE(shown) << "no preview after the click on Print";
    if (shown) EXPECT_TRUE(WaitXActive(p)) << "the preview never became the active window";
    return shown ? p : nullptr;
  }
};

TEST_F(RealXPreview, PreviewOverTheModalInvoiceListClosesByClickAndByEscape) {
  overModalInvoiceList([&] {
    TQRStandardPreview* p = printFromList();
    ASSERT_TRUE(p);
    XClick(p->ExitButton);
    EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000)) << "the Close button took no click";

    p = printFromList();
    ASSERT_TRUE(p);
    XKey("Escape");
    EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000)) << "Escape did not close the preview";
  });
}

// A file dialog over a preview over the modal invoice list: once it is cancelled the preview is
// the active window again and stays so; the two windows do not take turns.
TEST_F(RealXPreview, PreviewStaysActiveAfterItsSaveDialogIsCancelled) {
  overModalInvoiceList([&] {
    TQRStandardPreview* p = printFromList();
    ASSERT_TRUE(p);
    // The file dialog runs its own loop under the click: the hand answers it from outside.
    TXHand hand({"search --sync --onlyvisible --name '^" + QRMessage(SqrSaveReport) + "' windowactivate --sync", "key Escape"});
    XClick(p->SaveReport);
    ASSERT_TRUE(hand.Finish(10000)) << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return Screen->ModalStack().size() == 1; }, 5000)) << "the file dialog stayed";
    ASSERT_EQ(openPreviews().size(), 1u) << "the preview closed";
    ASSERT_TRUE(WaitXActive(p)) << "the preview is not the active window again";
    // Windows taking turns would show in one of a few round trips through the X server (each a
    // move of the pointer the program has taken) as another active window.
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(XHover(p->ExitButton, {p->ExitButton->Width() / 2, p->ExitButton->Height() / 2}));
      EXPECT_EQ(Screen->ActiveForm(), p) << "round trip " << i;
      EXPECT_EQ(XActiveWindowName().rfind(p->Caption(), 0), 0u) << "round trip " << i << ": " << XActiveWindowName();
    }
    auto stack = XStackingNames();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back().rfind(p->Caption(), 0), 0u) << "on top: " << stack.back();
    XKey("Escape");
    EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000)) << "Escape did not close the preview";
  });
}

TEST_F(RealXPreview, WheelScrollsThePageAndPageKeysTurnIt) {
  // Enough lines for the invoice to run over several pages.
  String values;
  for (int i = 0; i < 120; ++i) values += String(i ? "," : "") + "(1001, 'B1', 1, 2.5, 2.5)";
  exec("INSERT INTO Line (Inv_Number, Prod_Code, Line_Units, Line_Price, Line_Discount_Price) VALUES " + values);
  overModalInvoiceList([&] {
    TQRStandardPreview* p = printFromList();
    ASSERT_TRUE(p);
    const int pages = p->QRPrinter()->PageCount();
    ASSERT_GE(pages, 3);
    TQRPreview* view = p->QRPreview;
    auto top = [view] { return view->VertScrollBar()->Position(); };
    ASSERT_EQ(top(), 0);
    XWheel(view, 3);
    EXPECT_TRUE(WaitUntil([&] { return top() > 0; }, 3000)) << "the wheel did not scroll the page";
    int scrolled = top();
    XWheel(view, -1);
    EXPECT_TRUE(WaitUntil([&] { return top() < scrolled; }, 3000)) << "the wheel did not scroll back";

    struct Step {
      const char* key;
      int page;
    } steps[] = {{"Next", 2}, {"Next", 3}, {"Prior", 2}, {"End", pages}, {"Home", 1}, {"ctrl+Next", pages},
                 {"ctrl+Prior", 1}};
    for (const Step& s : steps) {
      XKey(s.key);
      EXPECT_TRUE(WaitUntil([&] { return view->PageNumber() == s.page; }, 3000))
          << s.key << ": page " << view->PageNumber() << " instead of " << s.page;
    }
    XKey("Escape");
    EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000));
  });
}

// The date picker goes with its report's preview: once the preview closes, the financial-reports
// window is active and takes clicks again, with no picker left modal over it.
TEST_F(RealXPreview, DatePickerClosesWithItsPreviewAndTheReportsWindowTakesClicksAgain) {
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 3, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  bool ran = ScriptWhileModal(
      [] {
        frmFinReports->Show();
        frmFinReports->btnAllUnpaidInvoicesClick(nullptr);
      },
      [&] {
        ASSERT_TRUE(WaitUntil([] { return frmDatePicker->Visible(); }));
        XClick(frmDatePicker->btnOK);
        TQRStandardPreview* p = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
          auto list = openPreviews();
          p = list.empty() ? nullptr : list.back();
          return p && finished(p);
        })) << "no preview from the picker";
        EXPECT_TRUE(frmDatePicker->Visible()) << "the picker stays while its preview is up";
        ASSERT_TRUE(WaitXActive(p));
        XKey("Escape");
        EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000)) << "Escape did not close the preview";
        EXPECT_TRUE(WaitUntil([] { return frmDatePicker->ModalResult() != mrNone; }, 5000))
            << "the picker stayed open after its preview";
      },
      [] {
        for (TQRStandardPreview* p : openPreviews()) p->Close();
        frmDatePicker->SetModalResult(mrCancel);
      });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(frmDatePicker->Visible());
  EXPECT_TRUE(WaitXActive(frmFinReports)) << XActiveWindowName();
  XClick(frmFinReports->btnClose);
  EXPECT_TRUE(WaitUntil([] { return !frmFinReports->Visible(); }, 5000)) << "the window took no click";
}

// The designer window opened modally from the financial-reports window: its preview takes clicks
// above it, and the designer takes them again once the preview is gone.
TEST_F(RealXPreview, PreviewFromTheModalDesignerAndBack) {
  TempDir settings;
  const String file = settings.file("Simple.QR2");
  {
    DesignWindow maker;
    maker.OpenDesignerForm();
    TQRepDesigner* d = maker.Designer;
    TQRCustomBand* band = d->CtrlFactory()->AddBand(maker.Report, rbTitle, 60);
    SetStringProperty(d->CtrlFactory()->AddLabel(band, 10, 10), "Caption", "Simple");
    ASSERT_TRUE(d->SaveReportFile(file));
  }
  SetDesignerSettingsFolders(settings.file(""), settings.file(""));
  auto restore = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  bool ran = ScriptWhileModal(
      [&] {
        frmFinReports->Show();
        EXPECT_TRUE(frmFinReports->ReportDesignerDialog1->EditReport(file));
      },
      [&] {
        TReportDesignerForm* designer = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
          for (int i = 0; i < Screen->FormCount() && !designer; ++i)
            if (auto* f = DynamicAs<TReportDesignerForm>(Screen->Forms(i)); f && f->Visible()) designer = f;
          return designer != nullptr;
        }));
        XClick(designer->PreviewSpeedButton);
        TQRStandardPreview* p = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
          auto list = openPreviews();
          p = list.empty() ? nullptr : list.back();
          return p && finished(p);
        })) << "no preview from the designer";
        XClick(p->ExitButton);
        EXPECT_TRUE(WaitUntil([] { return openPreviews().empty(); }, 5000)) << "the preview took no click";
        XClick(designer->SpeedButton7);
      },
      [] {
        for (TQRStandardPreview* p : openPreviews()) p->Close();
        for (int i = 0; i < Screen->FormCount(); ++i)
          if (auto* f = DynamicAs<TReportDesignerForm>(Screen->Forms(i))) f->SetModalResult(mrCancel);
      });
  EXPECT_TRUE(ran);
  EXPECT_EQ(frmFinReports->ReportDesignerDialog1->CurrentForm(), nullptr);
}

// The designer from the financial-reports window, by real keys: Ctrl+V pastes with nothing
// selected (after a click on the report's background) and Ctrl+Z takes the paste back.
TEST_F(RealXPreview, DesignerPastesWithNothingSelectedAndUndoes) {
  TempDir settings;
  const String file = settings.file("Keys.QR2");
  {
    DesignWindow maker;
    maker.OpenDesignerForm();
    TQRepDesigner* d = maker.Designer;
    TQRCustomBand* band = d->CtrlFactory()->AddBand(maker.Report, rbTitle, 60);
    TControl* label = d->CtrlFactory()->AddLabel(band, 10, 10);
    label->SetName("Keys");
    SetStringProperty(label, "Caption", "Keys");
    ASSERT_TRUE(d->SaveReportFile(file));
  }
  SetDesignerSettingsFolders(settings.file(""), settings.file(""));
  auto restore = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  bool ran = false;
  auto* start = new TTimer(nullptr);
  start->SetInterval(1);
  start->OnTimer = [&, start](TObject*) {
    start->SetEnabled(false);
    TReportDesignerForm* designer = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (int i = 0; i < Screen->FormCount() && !designer; ++i)
        if (auto* f = DynamicAs<TReportDesignerForm>(Screen->Forms(i)); f && f->Visible()) designer = f;
      return designer != nullptr;
    }, 30000)) << "the designer never came";
    ASSERT_TRUE(WaitXActive(designer));
    TQRepDesigner* d = designer->QRepDesigner1;
    auto labels = [&] {
      int n = 0;
      for (int i = 0; i < designer->ComponentCount(); ++i) n += designer->Components(i)->Is<TQRLabel>();
      return n;
    };
    auto* label = DynamicAs<TControl>(designer->FindComponent("Keys"));
    ASSERT_TRUE(label);
    XClick(label);
    ASSERT_TRUE(WaitUntil([&] { return d->GetSelectionCount() == 1; }, 3000)) << "the click selected nothing";
    Clipboard()->Clear();
    XKey("ctrl+c");
    ASSERT_TRUE(WaitUntil([] { return !Clipboard()->AsText().empty(); }, 3000)) << "Ctrl+C copied nothing";
    XClickAt(designer->QuillReport, Point(300, 200));
    ASSERT_TRUE(WaitUntil([&] { return d->GetSelectionCount() == 0; }, 3000));
    XKey("ctrl+v");
    EXPECT_TRUE(WaitUntil([&] { return labels() == 2; }, 3000)) << "Ctrl+V pasted nothing";
    XKey("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return labels() == 1; }, 3000)) << "Ctrl+Z took nothing back";
    d->SetModified(false);
    XClick(designer->SpeedButton7);
    ran = true;
  };
  auto* watchdog = new TTimer(nullptr);
  watchdog->SetInterval(60000);
  watchdog->OnTimer = [watchdog](TObject*) {
    watchdog->SetEnabled(false);
    ADD_FAILURE() << "watchdog: the windows did not respond";
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = DynamicAs<TReportDesignerForm>(Screen->Forms(i))) f->SetModalResult(mrCancel);
  };
  frmFinReports->Show();
  EXPECT_TRUE(frmFinReports->ReportDesignerDialog1->EditReport(file));
  watchdog->Free();
  start->Free();
  EXPECT_TRUE(ran);
}

// A report whose query never answers (an endless recursive WITH): the progress window is on the
// screen while "Preview Existing Reports" waits, its title whole, and the Financial Reports window
// takes no click and does not close meanwhile. Each way a hand stops it through the X server stops
// the query: its Cancel, the title bar's close button, Alt+F4, Escape; the message names the file,
// nothing else opens and the Financial Reports window takes input again.
TEST_F(RealXPreview, AQueryThatNeverAnswersIsCancelledFromItsProgressWindow) {
  const String file = dir.file("Endless.qr2");
  SafeWriteFile(file, EndlessQueryReport());
  frmFinReports->Show();
  ASSERT_TRUE(WaitXActive(frmFinReports));
  std::vector<sqlite3*> connections;
  for (int i = 0; i < Session()->DatabaseCount(); ++i) connections.push_back(Session()->Databases(i)->Handle());
  const String title = QRMessage(SqrQueryRunning);
  enum Way { CancelButton, CloseButton, AltF4, Escape };
  const std::pair<Way, const char*> ways[] = {
      {CancelButton, "Cancel"}, {CloseButton, "the title bar's close button"}, {AltF4, "Alt+F4"}, {Escape, "Escape"}};
  for (auto [way, name] : ways) {
    SCOPED_TRACE(name);
    bool shown = false;
    auto* script = new TTimer(nullptr);
    auto freeScript = ScopeExit([script] { script->Free(); });
    script->SetInterval(50);
    script->OnTimer = [&, way = way](TObject*) {
      TQRProgressForm* progress = RunningQueryWindow();
      if (!progress || !XWindowShown(title)) return;
      script->SetEnabled(false);
      shown = true;
      // The title bar shows the whole title: the window is wider than the title in the window
      // manager's bold face with the title bar's buttons beside it.
      TBitmap measure;
      measure.Canvas()->Font()->SetName("DejaVu Sans");
      measure.Canvas()->Font()->SetSize(8);
      measure.Canvas()->Font()->SetStyle({fsBold});
      EXPECT_GT(XWindowWidth(title), measure.Canvas()->TextWidth(title) + 4 * 20);
      // A click meant for the window below does nothing while the query runs; the X server hands
      // the program that click before the one that stops the query.
      TControl* below = frmFinReports->btnNewReport;
      XClickBlind(below->ClientToScreen({below->Width() / 2, below->Height() / 2}));
      switch (way) {
        case CancelButton: XClick(progress->CancelButton); break;
        case CloseButton: EXPECT_TRUE(XClickCloseButton(title)); break;
        case AltF4:
        case Escape:
          // The click below made that window the window manager's active one: a hand clicks
          // the statement's window first.
          XClick(progress->Info);
          EXPECT_TRUE(WaitXActive(progress));
          XKey(way == AltF4 ? "alt+F4" : "Escape");
          break;
      }
    };
    TUiScript ui;
    ui.AnswerFile(file);
    script->SetEnabled(true);
    bool rescued = false;
    {
      TStatementWatchdog watchdog(connections, 15000);
      frmFinReports->btnPreviewReportClick(nullptr);
      rescued = watchdog.Fired();
    }
    EXPECT_FALSE(rescued) << "the query went on";
    EXPECT_TRUE(shown) << "no progress window came up";
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find("Endless.qr2"), String::npos) << ui.LastMessage();
    EXPECT_NE(ui.LastMessage().find("cancelled"), String::npos) << ui.LastMessage();
    EXPECT_EQ(ui.UnansweredCount(), 0);  // "Create New Report" opened nothing
    EXPECT_TRUE(openPreviews().empty());
    EXPECT_TRUE(WaitXGone(title));
    EXPECT_TRUE(frmFinReports->Enabled());
    EXPECT_TRUE(WaitXActive(frmFinReports));
  }
}

// A report file that takes long to load (a memo of megabytes): the loading window naming the
// file is on the screen while "Preview Existing Reports" waits, the Financial
// Reports window takes no click meanwhile, and its Cancel clicked through the X server stops the
// loading; the message names the file and nothing opens.
TEST_F(RealXPreview, ALongLoadingIsCancelledFromItsWindow) {
  const String file = dir.file("Long.qr2");
  {
    String text = "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
                  "object RuntimeDatamodule: TRuntimeDatamodule\r\nend\r\n"
                  "object QuillReport: TDesignQuillReport\r\n  object Title: TQRDesignBand\r\n"
                  "    Height = 200\r\n    BandType = rbTitle\r\n    object Memo1: TQRDesignMemo\r\n"
                  "      Lines.Strings = (\r\n";
    const String piece = "        'invoice ledger balance payment customer total VAT quill invoice ledger ' +\r\n";
    text.reserve(text.size() + 400000 * piece.size());
    for (int i = 0; i < 400000; ++i) text += piece;
    SafeWriteFile(file, text + "        'end')\r\n    end\r\n  end\r\nend\r\n");
  }
  frmFinReports->Show();
  ASSERT_TRUE(WaitXActive(frmFinReports));
  bool shown = false;
  auto* script = new TTimer(nullptr);
  auto freeScript = ScopeExit([script] { script->Free(); });
  script->SetInterval(20);
  script->OnTimer = [&](TObject*) {
    TQRProgressForm* window = TLoadWatch::Window();
    if (!window || !XWindowShown("Loading report")) return;
    script->SetEnabled(false);
    shown = true;
    EXPECT_EQ(window->Info->Caption(), "Long.qr2");
    TControl* edit = frmFinReports->btnEditReport;
    XClickBlind(edit->ClientToScreen({edit->Width() / 2, edit->Height() / 2}));
    XClick(window->CancelButton);
  };
  TUiScript ui;
  ui.AnswerFile(file);
  script->SetEnabled(true);
  frmFinReports->btnPreviewReportClick(nullptr);
  EXPECT_TRUE(shown) << "no loading window came up";
  EXPECT_EQ(TLoadWatch::Window(), nullptr);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.LastMessage().find("'" + file + "' could not be read: the loading was cancelled"), String::npos)
      << ui.LastMessage();
  EXPECT_EQ(ui.UnansweredCount(), 0);  // "Edit Report" asked for no file
  EXPECT_TRUE(openPreviews().empty());
  EXPECT_TRUE(WaitXGone("Loading report"));
  EXPECT_TRUE(frmFinReports->Enabled());
}

}  // namespace
