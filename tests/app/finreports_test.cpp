#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmfinreports.h"
#include "platform/core/scopeguard.h"
#include "platform/graphics/metafile.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrpreview.h"
#include "report/runtime/componentstorage.h"
#include "report/runtime/loadwatch.h"
#include "tests/app/inv_fixture.h"

namespace {

class FinReportsTest : public InvoicingTest {
protected:
  void SetUp() override {
    InvoicingTest::SetUp();
    for (TClass c : {TfrmDatePicker::StaticClass(), TfrmCustomerPicker::StaticClass(), TfrmFinReports::StaticClass()})
      forms.push_back(static_cast<TCustomForm*>(CreateInstance(c, nullptr)));
    // The window's own hook previews through its dialog component; here the fake records.
    EXPECT_TRUE(PrintHooks().Preview);
    PrintHooks().Preview = [this](const String& f) { printed.push_back(f); };
    // The designer's settings and recent files stay in the test's folder.
    SetDesignerSettingsFolders(dir.file(""), dir.file(""));
  }
  void TearDown() override {
    SetDesignerSettingsFolders("", "");
    InvoicingTest::TearDown();
  }
  // A report file whose query never gives a row.
  String endlessReport() {
    const String file = dir.file("Endless.qr2");
    SafeWriteFile(file, EndlessQueryReport());
    return file;
  }
  // A query of a report's data module with count parameters.
  std::unique_ptr<TQuery> query(const String& name, int count) {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetName(name);
    String sql = "SELECT * FROM Invoice WHERE 1 = 1";
    for (int i = 0; i < count; ++i) sql += " AND Inv_Number <> :p" + IntToStr(int64_t(i));
    q->SQL()->SetText(sql);
    return q;
  }
  // Closes the preview windows standing; how many there were.
  static int closePreviews() {
    int n = 0;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (auto* p = DynamicAs<TQRStandardPreview>(Screen->Forms(i)); p && p->Visible()) {
        p->Close();
        ++n;
      }
    Application->ProcessMessages();
    return n;
  }
  void params(TQuery* q) {
    bool cancel = false;
    frmFinReports->ReportDesignerDialog1BeforeGetQueryParams(q, cancel);
    EXPECT_FALSE(cancel);
  }
};

TEST_F(FinReportsTest, DatePickerPreviewsTheReportOfItsKind) {
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  for (int kind : {0, 1, 2, 3}) {
    frmDatePicker->ReportKind = kind;
    frmDatePicker->btnOKClick(nullptr);
  }
  EXPECT_EQ(printed, (std::vector<String>{"C:\\Quillmere\\\\Reports\\Revenue.qr2",
                                          "C:\\Quillmere\\\\Reports\\AllUnpaidInvoices.qr2"}));
  TUiScript ui;
  PrintHooks().Preview = [](const String&) { throw EFOpenError("Cannot open Revenue.qr2"); };
  frmDatePicker->ReportKind = 1;
  frmDatePicker->btnOKClick(nullptr);
  EXPECT_EQ(ui.LastMessage(), "Cannot open Revenue.qr2");
}

TEST_F(FinReportsTest, CustomerPickerOpensTheAgeingSumsOfTheFirstCustomerByName) {
  selectCustomer("Bongani Dube");
  frmCustomerPicker->FormActivate(nullptr);
  frmCustomerPicker->btnOKClick(nullptr);
  ASSERT_EQ(printed, (std::vector<String>{"C:\\Quillmere\\\\Reports\\Statement.qr2"}));
  EXPECT_EQ(dm->tblCustomerCus_Name->AsString(), "Andile Zulu");
  for (TQuery* q : {dm->qryStatCurrent, dm->qryStat30, dm->qryStat60, dm->qryStat90, dm->qryStat120, dm->qryStat120Plus}) {
    EXPECT_TRUE(q->Active()) << q->Name();
    EXPECT_EQ(q->Params()->Items(0)->AsInteger(), 3) << q->Name();
    EXPECT_TRUE(q->Fields()[0]->IsNull()) << q->Name();  // no invoices: empty sums
  }
}

TEST_F(FinReportsTest, QueryParametersByQueryName) {
  frmMain->CurrentInvNumber = 1007;
  frmMain->CurrentQuoteNumber = 512;
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  selectCustomer("Anna Botha");
  auto inv = query("Invoice", 1), lower = query("invoice", 1), quote = query("Quote", 1), stat = query("Statement", 1),
       rev = query("Revenue", 2), unpaid = query("AllUnpaidInvoices", 2), other = query("Other", 1);
  for (TQuery* q : {inv.get(), lower.get(), quote.get(), stat.get(), rev.get(), unpaid.get(), other.get()}) params(q);
  EXPECT_EQ(inv->Params()->Items(0)->AsInteger(), 1007);
  EXPECT_TRUE(lower->Params()->Items(0)->IsNull());  // names are compared with case
  EXPECT_EQ(quote->Params()->Items(0)->AsInteger(), 512);
  EXPECT_EQ(stat->Params()->Items(0)->AsInteger(), 1);
  for (TQuery* q : {rev.get(), unpaid.get()}) {
    EXPECT_EQ(q->Params()->Items(0)->AsDateTime(), EncodeDate(2026, 1, 1));
    EXPECT_EQ(q->Params()->Items(1)->AsDateTime(), EncodeDate(2026, 3, 31));
  }
  EXPECT_TRUE(other->Params()->Items(0)->IsNull());
  // Too few parameters: the run is cancelled with an error that names the query.
  auto shortRev = query("Revenue", 1);
  TUiScript ui;
  bool cancel = false;
  frmFinReports->ReportDesignerDialog1BeforeGetQueryParams(shortRev.get(), cancel);
  EXPECT_TRUE(cancel);
  EXPECT_NE(ui.LastMessage().find("\"Revenue\""), String::npos) << ui.LastMessage();
}

TEST_F(FinReportsTest, ReportButtonsOpenThePickersWhichPreview) {
  TUiScript ui;
  frmDatePicker->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
  frmDatePicker->DateEdit2->SetDate(EncodeDate(2026, 3, 31));
  for (int i = 0; i < 2; ++i)
    ui.AnswerModal("frmDatePicker", [](TCustomForm&) { frmDatePicker->btnOKClick(nullptr); });
  ui.AnswerModal("frmCustomerPicker", [](TCustomForm&) { frmCustomerPicker->btnOKClick(nullptr); });
  frmFinReports->btnDateRevenueClick(nullptr);
  frmFinReports->btnAllUnpaidInvoicesClick(nullptr);
  frmFinReports->btnMonthEndStatClick(nullptr);
  EXPECT_EQ(printed, (std::vector<String>{"C:\\Quillmere\\\\Reports\\Revenue.qr2",
                                          "C:\\Quillmere\\\\Reports\\AllUnpaidInvoices.qr2",
                                          "C:\\Quillmere\\\\Reports\\Statement.qr2"}));
  EXPECT_EQ(ui.UnansweredCount(), 0);
}

TEST_F(FinReportsTest, HintsAndDesignerButtons) {
  TfrmFinReports* w = frmFinReports;
  w->btnMonthEndStatMouseMove(nullptr, {}, 1, 1);
  EXPECT_EQ(w->Label2->Caption(), "Display Customer's current financial position.");
  w->btnAllUnpaidInvoicesMouseMove(nullptr, {}, 1, 1);
  EXPECT_EQ(w->Label2->Caption(), "Preview All Unpaid Invoices");
  w->PanelMouseMove(nullptr, {}, 1, 1);
  EXPECT_EQ(w->Label2->Caption(), "");
  EXPECT_EQ(w->SaveDialog2->Title, "Export Report As ");
  EXPECT_FALSE(w->chbExport->Checked());

  TUiScript ui;
  ui.CancelFile();
  w->btnNewReportClick(nullptr);
  EXPECT_TRUE(ui.Messages().empty());
  // A new report is named in a save dialog, which asks before it replaces a report.
  EXPECT_NE(w->NewReportDialog->InitialDir.find("Reports"), String::npos);
  EXPECT_TRUE(w->NewReportDialog->Options.Contains(ofOverwritePrompt));
  EXPECT_FALSE(w->NewReportDialog->Options.Contains(ofFileMustExist));
  // Both designer buttons open the designer window on the chosen name; it writes its settings
  // into this test's folders.
  String captions;
  auto closeDesigner = [&](TCustomForm& f) {
    captions += f.Caption() + ";";
    f.Close();
  };
  ui.AnswerFile(dir.file("new.qr2")).AnswerModal("TReportDesignerForm", closeDesigner);
  w->btnNewReportClick(nullptr);
  ui.AnswerFile(dir.file("old.qr2")).AnswerModal("TReportDesignerForm", closeDesigner);
  w->btnEditReportClick(nullptr);
  EXPECT_EQ(captions, dir.file("new.qr2") + ";" + dir.file("old.qr2") + ";");
  // Naming an existing report asks first: No opens nothing, Yes starts it anew under that name.
  SafeWriteFile(dir.file("taken.qr2"), "kept");
  {
    TUiScript replace;
    replace.AnswerFile(dir.file("taken.qr2")).AnswerMessage(mrNo, "already exists");
    w->btnNewReportClick(nullptr);
    replace.AnswerFile(dir.file("taken.qr2")).AnswerMessage(mrYes, "already exists");
    replace.AnswerModal("TReportDesignerForm", closeDesigner);
    w->btnNewReportClick(nullptr);
    EXPECT_EQ(replace.Messages().size(), 2u);
    EXPECT_EQ(replace.PendingAnswers(), 0);
  }
  EXPECT_EQ(captions, dir.file("new.qr2") + ";" + dir.file("old.qr2") + ";" + dir.file("taken.qr2") + ";");
  // A file that cannot be read as a report says so.
  SafeWriteFile(dir.file("bad.qr2"), "not a report");
  ui.AnswerFile(dir.file("bad.qr2"));
  w->btnEditReportClick(nullptr);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("bad.qr2"), String::npos);
  // The conversion button needs both of its dialogs.
  ui.AnswerFile(dir.file("form.dfm")).CancelFile();
  w->Button1Click(nullptr);
  EXPECT_EQ(ui.Messages().size(), 1u);
  // With both, the chosen form becomes the chosen report file, and the window says so; a form
  // that cannot be read, or that holds no report, is reported and writes nothing.
  SafeWriteFile(dir.file("form.dfm"),
                "object frmLayout: TForm\r\n  object QuillRep1: TQuillRep\r\n    object Title: TQRBand\r\n"
                "      BandType = rbTitle\r\n    end\r\n  end\r\nend\r\n");
  ui.AnswerFile(dir.file("form.dfm")).AnswerFile(dir.file("Converted.qr2"));
  w->Button1Click(nullptr);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_NE(ui.LastMessage().find("Converted.qr2 was written"), String::npos) << ui.LastMessage();
  EXPECT_TRUE(FileExists(dir.file("Converted.qr2")));
  SafeWriteFile(dir.file("broken.dfm"), "object frmLayout: TForm\r\n  object QuillRep1: TQuillRep\r\n");
  SafeWriteFile(dir.file("labels.dfm"),
                "object frmLayout: TForm\r\n  object Caption1: TQRLabel\r\n  end\r\nend\r\n");
  for (const char* source : {"broken.dfm", "labels.dfm"}) {
    const size_t before = ui.Messages().size();
    ui.AnswerFile(dir.file(source)).AnswerFile(dir.file("Broken.qr2"));
    w->Button1Click(nullptr);
    ASSERT_EQ(ui.Messages().size(), before + 1) << source;
    EXPECT_EQ(ui.LastMessage().find("was written"), String::npos) << ui.LastMessage();
    EXPECT_FALSE(FileExists(dir.file("Broken.qr2")));
  }
  EXPECT_NE(ui.LastMessage().find("holds no report"), String::npos) << ui.LastMessage();

  // The window's dataset interfaces serve its datasets and open their editors.
  auto* designer = new TRuntimeComponentLoader(nullptr);
  TDataSet* q = new TQuery(designer->GetDatamodule(0));
  TDataSet* t = new TTable(designer->GetDatamodule(0));
  EXPECT_EQ(FindDatasetInterface(q), w->QRDesignBDEQueryInterface1);
  EXPECT_EQ(FindDatasetInterface(t), w->QRDesignBDETableInterface1);
  for (TDataSet* ds : {q, t}) {
    (new TDataSource(designer->GetDatamodule(0)))->SetDataSet(ds);
    TqrbaseDatasetInterface* i = FindDatasetInterface(ds);
    TUiScript editor;
    editor.AnswerModal(ds == q ? "BDEQueryEditForm" : "BDETableEditForm", [](TCustomForm& f) { f.Close(); });
    EXPECT_FALSE(i->EditDataset(w, ds, false, designer));
    EXPECT_EQ(editor.PendingAnswers(), 0);
  }
  designer->Free();
}

TEST_F(FinReportsTest, TheKeptLoaderGoesWithItsPrintForm) {
  auto* form = new TReportPrintForm(nullptr);
  frmFinReports->ReportDesignerDialog1AfterReportLoaded(form, form->QRDLoader1);
  EXPECT_EQ(frmFinReports->QRDLoader(), form->QRDLoader1);
  form->Free();
  EXPECT_EQ(frmFinReports->QRDLoader(), nullptr);
  // Export without a kept loader: unticked does nothing, ticked writes nothing and says why.
  TUiScript ui;
  frmFinReports->ReportDesignerDialog1AfterPreview(nullptr);
  EXPECT_TRUE(ui.Shown().empty());
}

}  // namespace

#include "app/reportforms.h"

namespace {

// The layout windows are built, bound to the data module, and never run: the month-end one
// names datasets that do not exist, which must not matter while it is only built.
TEST_F(FinReportsTest, ReportLayoutFormsAreBuiltWithoutRunning) {
  struct Case {
    TClass cls;
    const char* caption;
    TDataSet* data;
    int bands;
  } cases[] = {{TfrmReportInv::StaticClass(), "Print Invoice", dm->qryInvReport, 5},
               {TfrmReportQuote::StaticClass(), "Quote", dm->qryQuoteReport, 5},
               {TfrmReportStatement::StaticClass(), "Statement Report", dm->qryStatementDetail, 4},
               {TfrmReportRevenue::StaticClass(), " Customer Revenue Report", dm->qryReportRevenue, 4},
               {TfrmMonthEndInv::StaticClass(), "Month End Invoices", dm->qryAllUnpaidInv, 4}};
  for (const Case& c : cases) {
    auto* f = static_cast<TReportLayoutForm*>(CreateInstance(c.cls, nullptr));
    forms.push_back(f);
    EXPECT_EQ(f->Caption(), c.caption);
    ASSERT_TRUE(f->QuillRep1);
    EXPECT_EQ(f->QuillRep1->DataSet(), c.data) << c.caption;
    int bands = 0;
    for (int i = 0; i < f->QuillRep1->ControlCount(); ++i) bands += DynamicAs<TQRCustomBand>(f->QuillRep1->Controls(i)) != nullptr;
    EXPECT_EQ(bands, c.bands) << c.caption;
    EXPECT_FALSE(c.data->Active()) << c.caption;
  }
  auto* m = static_cast<TfrmMonthEndInv*>(forms.back());
  auto* group = DynamicAs<TQRGroup>(m->FindComponent("QRGroup1"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Expression(), "adoqListInv.Inv_Number");
  EXPECT_EQ(group->FooterBand(), m->FindComponent("QRBand1"));
  EXPECT_TRUE(group->ForceNewPage);
  EXPECT_EQ(m->QRExpr1->Mask(), "R#.00");
  EXPECT_TRUE(DynamicAs<TQRBand>(m->FindComponent("QRBand1"))->AfterPrint.Assigned());
}

// Until the user picks dates the date reports cover the current month: the picker opens on it,
// and an emptied date stands for it, so a run from the designer never asks for the year 1899.
TEST_F(FinReportsTest, DatePickerStartsOnTheCurrentMonth) {
  EXPECT_EQ(frmDatePicker->DateEdit1->Date(), EncodeDate(2026, 3, 1));
  EXPECT_EQ(frmDatePicker->DateEdit2->Date(), EncodeDate(2026, 3, 31));
  frmDatePicker->DateEdit1->SetText("");
  frmDatePicker->DateEdit2->SetDate(0);
  for (const char* name : {"Revenue", "AllUnpaidInvoices"}) {
    auto q = query(name, 2);
    params(q.get());
    EXPECT_EQ(q->Params()->Items(0)->AsDateTime(), EncodeDate(2026, 3, 1)) << name;
    EXPECT_EQ(q->Params()->Items(1)->AsDateTime(), EncodeDate(2026, 3, 31)) << name;
  }
}

TEST_F(FinReportsTest, DatePickerTakesTypedAndPickedDates) {
  TfrmDatePicker* w = frmDatePicker;
  w->Show();
  TypeText(w->DateEdit1, "1/15/2026");
  w->DateEdit2->SetDate(0);
  w->DateEdit2->SetFocus();
  PressKey(w->DateEdit2, VK_DOWN, TShiftState{ssAlt});  // the calendar opens at today
  ASSERT_TRUE(w->DateEdit2->PopupVisible());
  PressKey(w->DateEdit2, VK_NEXT);
  PressKey(w->DateEdit2, VK_RETURN);
  EXPECT_EQ(w->DateEdit2->Date(), EncodeDate(2026, 4, 2));
  auto rev = query("Revenue", 2);
  params(rev.get());
  EXPECT_EQ(rev->Params()->Items(0)->AsDateTime(), EncodeDate(2026, 1, 15));
  EXPECT_EQ(rev->Params()->Items(1)->AsDateTime(), EncodeDate(2026, 4, 2));
  w->Hide();
}

TEST_F(FinReportsTest, DatePickerRefusesImpossibleDatesNamingTheFormat) {
  struct Case {
    const char* shortDate;
    const char* separator;
    const char* typed;
    const char* notice;  // "" when the date is taken
  } cases[] = {
      // A day-first date typed under a month-first setting, and the other way round.
      {"M/d/yyyy", "/", "31/12/2026", "Please enter a valid date as MM/DD/YYYY, for example 12/31/2026."},
      {"dd/MM/yyyy", "/", "12/31/2026", "Please enter a valid date as DD/MM/YYYY, for example 31/12/2026."},
      {"dd.MM.yyyy", ".", "31.02.2026", "Please enter a valid date as DD.MM.YYYY, for example 31.12.2026."},
      {"dd.MM.yyyy", ".", "", "Please enter a valid date as DD.MM.YYYY, for example 31.12.2026."},
      {"dd.MM.yyyy", ".", "28.02.2026", ""},
      {"M/d/yyyy", "/", "12/31/2026", ""},
  };
  TFormatSettings saved = FormatSettings();
  TfrmDatePicker* w = frmDatePicker;
  w->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TFormatSettings fs = saved;
    fs.ShortDateFormat = c.shortDate;
    fs.DateSeparator = c.separator;
    SetFormatSettings(fs);
    printed.clear();
    TUiScript ui;
    w->DateEdit1->SetDate(EncodeDate(2026, 1, 1));
    w->DateEdit2->SetText("");
    TypeText(w->DateEdit2, c.typed);
    w->ReportKind = 1;
    ClickControl(w->btnOK);
    if (*c.notice) {
      EXPECT_EQ(ui.LastMessage(), c.notice);
      EXPECT_EQ(ui.LastShown().Type, mtInformation);
      EXPECT_TRUE(printed.empty());  // no report of an empty period
      EXPECT_EQ(w->ActiveControl(), w->DateEdit2);
    } else {
      EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
      EXPECT_EQ(printed.size(), 1u);
    }
  }
  SetFormatSettings(saved);
  w->Hide();
}

}  // namespace

namespace {

// One user's session: a new report designed in the designer window from the financial-reports
// window, saved, and previewed through the window's report dialog component.
TEST_F(FinReportsTest, DesignedReportIsSavedAndPreviews) {
  TfrmFinReports* w = frmFinReports;
  w->Show();
  Screen->SetActiveForm(w);
  const String file = dir.file("Designed.qr2");
  auto clickOn = [](TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(Point(x, y));
    MouseAt(p, maDown);
    MouseAt(p, maUp);
  };
  bool designed = false;
  TUiScript ui;
  ui.AnswerFile(file).AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    auto& designer = static_cast<TReportDesignerForm&>(f);
    TQRepDesigner* d = designer.QRepDesigner1;
    d->AutoEditAfterInsert = false;
    ClickControl(designer.BandSpeedButton);
    clickOn(designer.QuillReport, 60, 60);
    auto* band = DynamicAs<TQRCustomBand>(d->FirstSelected());
    ASSERT_TRUE(band);
    ClickControl(designer.LabelSpeedButton);
    clickOn(band, 40, 10);
    ASSERT_TRUE(d->FirstSelected() && d->FirstSelected()->Is<TQRLabel>());
    TypeText(designer.AllEdit, "Designed by hand");
    // Undo is on in this window: a text typed over the first comes back off with one Ctrl+Z, and
    // Ctrl+Y or Shift+Ctrl+Z bring it back.
    const String name = d->FirstSelected()->Name();
    auto caption = [&] {
      auto* label = DynamicAs<TQRLabel>(designer.FindComponent(name));
      return label ? label->Caption() : String("(gone)");
    };
    EXPECT_TRUE(designer.UndoMI->Visible() && designer.RedoMI->Visible());
    PressKey(designer.AllEdit, VK_RETURN);
    TypeText(designer.AllEdit, "Total");
    PressKey(designer.AllEdit, 'Z', {ssCtrl});
    EXPECT_EQ(caption(), "Designed by hand");
    PressKey(nullptr, 'Y', {ssCtrl});
    EXPECT_EQ(caption(), "Total");
    PressKey(nullptr, 'Z', {ssCtrl});
    PressKey(nullptr, 'Z', {ssCtrl, ssShift});
    EXPECT_EQ(caption(), "Total");
    PressKey(nullptr, 'Z', {ssCtrl});
    EXPECT_EQ(caption(), "Designed by hand");
    ClickControl(designer.SaveSpeedButton);
    EXPECT_FALSE(d->Modified());
    EXPECT_EQ(designer.Caption(), file);
    ClickControl(designer.SpeedButton7);
    designed = true;
  });
  // The new report starts with the report expert; this user designs by hand.
  ui.AnswerModal("QRExpertBaseForm", [](TCustomForm& f) { f.SetModalResult(mrCancel); });
  ClickControl(w->btnNewReport);
  ASSERT_TRUE(designed);
  EXPECT_EQ(ui.UnansweredCount(), 0);
  ASSERT_TRUE(FileExists(file));

  auto* preview = new TQRPreview(w);
  preview->SetParent(w);
  w->ReportDesignerDialog1->SetQRPreview(preview);
  auto detach = ScopeExit([&] { w->ReportDesignerDialog1->SetQRPreview(nullptr); });
  ASSERT_TRUE(w->ReportDesignerDialog1->Preview(file)) << w->ReportDesignerDialog1->LastError();
  TQRPrinter* printer = preview->QRPrinter();
  ASSERT_TRUE(printer);
  ASSERT_GE(printer->PageCount(), 1);
  std::unique_ptr<TMetafile> page(printer->GetPage(1));
  ASSERT_TRUE(page);
  EXPECT_NE(DumpMetafile(*page).find("Designed by hand"), String::npos);
}

}  // namespace

#include "report/engine/qrprogress.h"
#include "tests/support/statementwatchdog.h"

namespace {

// A report whose query never gives its first row (an endless recursive WITH) hangs neither
// "Preview Existing Reports" nor "Edit Report": the progress window with Cancel comes up while the
// other windows wait, Cancel stops the query, and the user learns which file; nothing opens.
TEST_F(FinReportsTest, AReportQueryThatNeverAnswersIsCancelledNamingTheFile) {
  const String file = endlessReport();
  TfrmFinReports* w = frmFinReports;
  w->Show();
  String seen;
  bool othersWaited = false;
  auto* cancel = new TTimer(nullptr);
  auto freeTimer = ScopeExit([cancel] { cancel->Free(); });
  cancel->SetInterval(20);
  cancel->OnTimer = [&](TObject*) {
    TQRProgressForm* progress = RunningQueryWindow();
    if (!progress || !progress->Visible()) return;
    seen = progress->Caption();
    othersWaited = !w->Enabled();
    ClickControl(progress->CancelButton);
  };
  TUiScript ui;
  bool designerShown = false;
  ui.AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    designerShown = true;
    f.Close();
  });
  for (auto click : {&TfrmFinReports::btnPreviewReportClick, &TfrmFinReports::btnEditReportClick}) {
    seen.clear();
    othersWaited = false;
    ui.AnswerFile(file);
    cancel->SetEnabled(true);
    (w->*click)(nullptr);
    cancel->SetEnabled(false);
    EXPECT_EQ(seen, "Reading the database");
    EXPECT_TRUE(othersWaited);
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    EXPECT_TRUE(w->Enabled());
    ASSERT_FALSE(ui.Messages().empty());
    for (const char* part : {"Endless.qr2", "cancelled"})
      EXPECT_NE(ui.LastMessage().find(part), String::npos) << ui.LastMessage();
  }
  EXPECT_EQ(ui.Messages().size(), 2u);
  EXPECT_FALSE(designerShown);
  w->Hide();
}

// A report file or layout form past the element limit (counted over the whole document, not per
// band) is refused as it is read by "Preview Existing Reports", "Edit Report" and the form
// conversion, with a message naming the file and the cause; nothing opens and nothing is written.
TEST_F(FinReportsTest, AReportOrFormPastTheElementLimitIsRefusedNamingTheFile) {
  auto labels = [](const char* cls, int bands, int each, const char* band) {
    String s;
    for (int b = 1; b <= bands; ++b) {
      s += "    object Band" + IntToStr(int64_t(b)) + ": " + band + "\r\n";
      for (int i = 1; i <= each; ++i) s += "      object L" + IntToStr(int64_t(b * 10000 + i)) + ": " + cls + "\r\n      end\r\n";
      s += "    end\r\n";
    }
    return s;
  };
  const String report = dir.file("Many.qr2"), form = dir.file("Many.dfm");
  SafeWriteFile(report, "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
                        "object RuntimeDatamodule: TRuntimeDatamodule\r\nend\r\n"
                        "object QuillReport: TDesignQuillReport\r\n" +
                            labels("TQRDesignLabel", 3, 3400, "TQRDesignBand") + "end\r\n");
  // Panels on the form, each under the limit, beside the report.
  SafeWriteFile(form, "object frmLayout: TForm\r\n  object QuillRep1: TQuillRep\r\n  end\r\n" +
                          labels("TQRLabel", 3, 3400, "TPanel") + "end\r\n");
  TfrmFinReports* w = frmFinReports;
  TUiScript ui;
  bool designerShown = false;
  ui.AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    designerShown = true;
    f.Close();
  });
  for (auto click : {&TfrmFinReports::btnPreviewReportClick, &TfrmFinReports::btnEditReportClick}) {
    ui.AnswerFile(report);
    (w->*click)(nullptr);
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_NE(ui.LastMessage().find("'" + report + "' could not be read: it holds more than 10000 elements"), String::npos)
        << ui.LastMessage();
  }
  ui.AnswerFile(form).AnswerFile(dir.file("Converted.qr2"));
  w->Button1Click(nullptr);
  EXPECT_NE(ui.LastMessage().find("The form " + form + " could not be converted: it holds more than 10000 elements"),
            String::npos)
      << ui.LastMessage();
  EXPECT_EQ(ui.Messages().size(), 3u);
  EXPECT_FALSE(FileExists(dir.file("Converted.qr2")));
  EXPECT_FALSE(designerShown);
  EXPECT_EQ(closePreviews(), 0);
}

// A loading that runs long stands up a window naming the file with Cancel, while the other
// windows wait; Cancel stops it, and the user learns which file. A quick one shows nothing.
TEST_F(FinReportsTest, ALongLoadingShowsItsWindowAndCancelStopsIt) {
  // Each look at the clock is a tenth of a second later.
  static uint32_t fakeNow = 0;
  static uint32_t stepMs = 0;
  SetTickCountOverride([]() -> uint32_t { return fakeNow += stepMs; });
  auto restoreClock = ScopeExit([] { SetTickCountOverride(nullptr); });
  String memo;
  for (int i = 0; i < 60000; ++i) memo += "      'invoice ledger balance payment customer total VAT quill ' +\r\n";
  const String report = dir.file("Memo.qr2"), form = dir.file("Memo.dfm");
  const String band = "    object Title: TQRDesignBand\r\n      Height = 200\r\n      BandType = rbTitle\r\n"
                      "      object Memo1: TQRDesignMemo\r\n        Lines.Strings = (\r\n" + memo +
                      "      'end')\r\n      end\r\n    end\r\n";
  SafeWriteFile(report, "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
                        "object RuntimeDatamodule: TRuntimeDatamodule\r\nend\r\n"
                        "object QuillReport: TDesignQuillReport\r\n" + band + "end\r\n");
  SafeWriteFile(form, "object frmLayout: TForm\r\n  object QuillRep1: TQuillRep\r\n" +
                          StringReplace(StringReplace(band, "TQRDesignBand", "TQRBand", rfReplaceAll), "TQRDesignMemo",
                                        "TQRMemo", rfReplaceAll) +
                          "  end\r\nend\r\n");
  TfrmFinReports* w = frmFinReports;
  w->Show();
  String caption, info;
  bool othersWaited = false;
  auto* cancel = new TTimer(nullptr);
  auto freeTimer = ScopeExit([cancel] { cancel->Free(); });
  cancel->SetInterval(1);
  cancel->OnTimer = [&](TObject*) {
    TQRProgressForm* window = TLoadWatch::Window();
    if (!window || !window->Visible()) return;
    caption = window->Caption();
    info = window->Info->Caption();
    othersWaited = !w->Enabled();
    ClickControl(window->CancelButton);
  };
  TUiScript ui;
  bool designerShown = false;
  ui.AnswerModal("TReportDesignerForm", [&](TCustomForm& f) {
    designerShown = true;
    f.Close();
  });
  struct Case {
    void (TfrmFinReports::*click)(TObject*);
    String file, said;
  };
  const Case cases[] = {
      {&TfrmFinReports::btnPreviewReportClick, report, "'" + report + "' could not be read: the loading was cancelled"},
      {&TfrmFinReports::btnEditReportClick, report, "'" + report + "' could not be read: the loading was cancelled"},
      {&TfrmFinReports::Button1Click, form, "The form " + form + " could not be converted: the loading was cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    caption.clear();
    othersWaited = false;
    // Quick: no window (the clock stands still), the file opens.
    stepMs = 0;
    ui.AnswerFile(c.file);
    if (c.click == &TfrmFinReports::Button1Click) ui.AnswerFile(dir.file("Converted.qr2"));
    cancel->SetEnabled(true);
    (w->*c.click)(nullptr);
    EXPECT_EQ(caption, "");
    // Long: the window, and Cancel.
    stepMs = 100;
    const size_t said = ui.Messages().size();
    ui.AnswerFile(c.file);
    if (c.click == &TfrmFinReports::Button1Click) ui.AnswerFile(dir.file("Cancelled.qr2"));
    (w->*c.click)(nullptr);
    cancel->SetEnabled(false);
    EXPECT_EQ(caption, c.click == &TfrmFinReports::Button1Click ? "Converting form" : "Loading report");
    EXPECT_EQ(info, ExtractFileName(c.file));
    EXPECT_TRUE(othersWaited);
    EXPECT_EQ(TLoadWatch::Window(), nullptr);
    EXPECT_TRUE(w->Enabled());
    ASSERT_EQ(ui.Messages().size(), said + 1);
    EXPECT_NE(ui.LastMessage().find(c.said), String::npos) << ui.LastMessage();
    closePreviews();
  }
  EXPECT_FALSE(FileExists(dir.file("Cancelled.qr2")));
  EXPECT_TRUE(FileExists(dir.file("Converted.qr2")));
  EXPECT_TRUE(designerShown);  // the quick one
  w->Hide();
}

// A loading whose window already stands and then a query of the file that runs long as well: the
// query's window stands beside the loading's and the report opens, rather than the query being
// stopped as if cancelled.
TEST_F(FinReportsTest, AQueryRunningLongWhileTheLoadingWindowStandsFinishes) {
  SetDesignerSettingsFolders(dir.file(""), dir.file(""));
  auto restoreFolders = ScopeExit([] { SetDesignerSettingsFolders("", ""); });
  static uint32_t fakeNow = 0;
  SetTickCountOverride([]() -> uint32_t { return fakeNow += 100; });
  auto restoreClock = ScopeExit([] { SetTickCountOverride(nullptr); });
  String memo;
  for (int i = 0; i < 2000; ++i) memo += "        'invoice ledger balance payment customer total VAT' +\r\n";
  const String file = dir.file("Counted.qr2");
  SafeWriteFile(file, "object Header: TComponentFileHeader\r\n  UserData = {}\r\nend\r\n"
                      "object RuntimeDatamodule: TRuntimeDatamodule\r\n  object Query1: TQuery\r\n"
                      "    DatabaseName = 'Quillmere'\r\n    SQL.Strings = (\r\n"
                      "      'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                      "SELECT max(i) AS m FROM n')\r\n  end\r\nend\r\n"
                      "object QuillReport: TDesignQuillReport\r\n  DataSet = RuntimeDatamodule.Query1\r\n"
                      "  object Title: TQRDesignBand\r\n    Height = 200\r\n    BandType = rbTitle\r\n"
                      "    object Memo1: TQRDesignMemo\r\n      Lines.Strings = (\r\n" + memo +
                      "        'end')\r\n    end\r\n  end\r\nend\r\n");
  TfrmFinReports* w = frmFinReports;
  w->Show();
  bool both = false;
  auto* look = new TTimer(nullptr);
  auto freeTimer = ScopeExit([look] { look->Free(); });
  look->SetInterval(1);
  look->OnTimer = [&](TObject*) { both = both || (TLoadWatch::Window() && RunningQueryWindow()); };
  TUiScript ui;
  ui.AnswerFile(file);
  look->SetEnabled(true);
  w->btnPreviewReportClick(nullptr);
  look->SetEnabled(false);
  EXPECT_TRUE(both);
  EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
  EXPECT_EQ(closePreviews(), 1);
  EXPECT_EQ(RunningQueryWindow(), nullptr);
  EXPECT_EQ(TLoadWatch::Window(), nullptr);
  EXPECT_TRUE(w->Enabled());
  w->Hide();
}

// While the "Reading the database" window waits, window messages are handled inside the query's
// own step; one that would read again on that connection is refused with a clear error and never
// reaches the database engine, while the program's own lists (on a connection of their own) still
// read, and once the query is cancelled the connection serves again.
TEST_F(FinReportsTest, NothingReadsOnTheConnectionWhileTheQueryWindowWaits) {
  const String file = endlessReport();
  TfrmFinReports* w = frmFinReports;
  w->Show();
  dm->tblCustomer->Open();
  const int customers = dm->tblCustomer->RecordCount();
  std::vector<String> refused;
  int listed = -1;
  auto* timer = new TTimer(nullptr);
  auto freeTimer = ScopeExit([timer] { timer->Free(); });
  timer->SetInterval(20);
  timer->OnTimer = [&](TObject*) {
    TQRProgressForm* progress = RunningQueryWindow();
    if (!progress || !progress->Visible()) return;
    timer->SetEnabled(false);
    dm->tblCustomer->Refresh();
    listed = dm->tblCustomer->RecordCount();
    for (int i = 0; i < Session()->ReaderCount(); ++i) {
      TDatabase* report = Session()->Readers(i);
      for (const std::function<void()>& read : std::vector<std::function<void()>>{
               [&] { report->Execute("UPDATE Customer SET City = City WHERE 0"); },
               [&] { report->StartTransaction(); }}) {
        try {
          read();
          refused.push_back("read");
        } catch (const EDatabaseError& e) {
          refused.push_back(e.Message());
        }
      }
    }
    ClickControl(progress->CancelButton);
  };
  TUiScript ui;
  ui.AnswerFile(file);
  timer->SetEnabled(true);
  {
    TStatementWatchdog watchdog(dm->tblCustomer->Database()->Handle(), 10000);
    w->btnPreviewReportClick(nullptr);
  }
  ASSERT_EQ(refused.size(), 2u);
  for (const String& r : refused) EXPECT_NE(r.find("still running a query"), String::npos) << r;
  EXPECT_EQ(listed, customers);
  dm->tblCustomer->Refresh();
  EXPECT_EQ(dm->tblCustomer->RecordCount(), customers);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.LastMessage().find("cancelled"), String::npos) << ui.LastMessage();
  w->Hide();
}

// Closing the "Reading the database" window is its Cancel whichever way it is closed (its title
// bar button, Alt+F4 and the like ask it to close; Escape): the query stops, the windows it
// disabled take input again and the user learns which file. Its title fits its window.
TEST_F(FinReportsTest, ClosingTheQueryWindowCancelsTheQuery) {
  const String file = endlessReport();
  TfrmFinReports* w = frmFinReports;
  w->Show();
  std::vector<sqlite3*> connections;
  for (int i = 0; i < Session()->DatabaseCount(); ++i) connections.push_back(Session()->Databases(i)->Handle());
  enum Way { Close, Escape };
  for (Way way : {Close, Escape}) {
    SCOPED_TRACE(way == Close ? "closed" : "Escape");
    bool closed = false;
    auto* timer = new TTimer(nullptr);
    auto freeTimer = ScopeExit([timer] { timer->Free(); });
    timer->SetInterval(20);
    timer->OnTimer = [&](TObject*) {
      TQRProgressForm* progress = RunningQueryWindow();
      if (!progress || !progress->Visible() || closed) return;
      closed = true;
      TBitmap measure;
      measure.Canvas()->Font()->Assign(progress->Font());
      measure.Canvas()->Font()->SetStyle({fsBold});
      EXPECT_GT(progress->Width(), measure.Canvas()->TextWidth(progress->Caption()) + 60);
      if (way == Close) progress->Close();
      else PressKey(progress, VK_ESCAPE);
    };
    TUiScript ui;
    ui.AnswerFile(file);
    timer->SetEnabled(true);
    {
      TStatementWatchdog watchdog(connections, 10000);
      w->btnPreviewReportClick(nullptr);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(RunningQueryWindow(), nullptr);
    EXPECT_TRUE(w->Enabled());
    ASSERT_EQ(ui.Messages().size(), 1u);
    for (const char* part : {"Endless.qr2", "cancelled"})
      EXPECT_NE(ui.LastMessage().find(part), String::npos) << ui.LastMessage();
  }
  w->Hide();
}

}  // namespace
