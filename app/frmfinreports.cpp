#include "app/frmfinreports.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmcustomerpicker.h"
#include "app/frmdatepicker.h"
#include "app/frmmain.h"
#include "app/printseam.h"
#include "app/reportexport.h"
#include "platform/core/moneyformat.h"
#include "platform/core/scopeguard.h"
#include "report/designer/convertform.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdloader.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprogress.h"

TfrmFinReports* frmFinReports = nullptr;

QM_DEFINE_CLASS(TfrmFinReports) {
  d.Method("btnCloseClick", &TfrmFinReports::btnCloseClick);
  d.Method("Button1Click", &TfrmFinReports::Button1Click);
  d.Method("btnDateRevenueClick", &TfrmFinReports::btnDateRevenueClick);
  d.Method("btnMonthEndStatClick", &TfrmFinReports::btnMonthEndStatClick);
  d.Method("btnAllUnpaidInvoicesClick", &TfrmFinReports::btnAllUnpaidInvoicesClick);
  d.Method("btnNewReportClick", &TfrmFinReports::btnNewReportClick);
  d.Method("btnEditReportClick", &TfrmFinReports::btnEditReportClick);
  d.Method("btnPreviewReportClick", &TfrmFinReports::btnPreviewReportClick);
  d.Method("btnDateRevenueMouseMove", &TfrmFinReports::btnDateRevenueMouseMove);
  d.Method("btnMonthEndStatMouseMove", &TfrmFinReports::btnMonthEndStatMouseMove);
  d.Method("btnAllUnpaidInvoicesMouseMove", &TfrmFinReports::btnAllUnpaidInvoicesMouseMove);
  d.Method("btnNewReportMouseMove", &TfrmFinReports::btnNewReportMouseMove);
  d.Method("btnEditReportMouseMove", &TfrmFinReports::btnEditReportMouseMove);
  d.Method("btnPreviewReportMouseMove", &TfrmFinReports::btnPreviewReportMouseMove);
  d.Method("PanelMouseMove", &TfrmFinReports::PanelMouseMove);
  d.Method("ReportDesignerDialog1AfterReportLoaded", &TfrmFinReports::ReportDesignerDialog1AfterReportLoaded);
  d.Method("ReportDesignerDialog1BeforeGetQueryParams", &TfrmFinReports::ReportDesignerDialog1BeforeGetQueryParams);
  d.Method("ReportDesignerDialog1AfterPreview", &TfrmFinReports::ReportDesignerDialog1AfterPreview);
  d.Field("btnClose", &TfrmFinReports::btnClose);
  d.Field("Button1", &TfrmFinReports::Button1);
  d.Field("chbExport", &TfrmFinReports::chbExport);
  d.Field("Label1", &TfrmFinReports::Label1);
  d.Field("Label2", &TfrmFinReports::Label2);
  d.Field("QxGIFAnimator1", &TfrmFinReports::QxGIFAnimator1);
  d.Field("btnDateRevenue", &TfrmFinReports::btnDateRevenue);
  d.Field("btnMonthEndStat", &TfrmFinReports::btnMonthEndStat);
  d.Field("btnAllUnpaidInvoices", &TfrmFinReports::btnAllUnpaidInvoices);
  d.Field("btnNewReport", &TfrmFinReports::btnNewReport);
  d.Field("btnEditReport", &TfrmFinReports::btnEditReport);
  d.Field("btnPreviewReport", &TfrmFinReports::btnPreviewReport);
  d.Field("OpenDialog1", &TfrmFinReports::OpenDialog1);
  d.Field("OpenDialog2", &TfrmFinReports::OpenDialog2);
  d.Field("SaveDialog1", &TfrmFinReports::SaveDialog1);
  d.Field("NewReportDialog", &TfrmFinReports::NewReportDialog);
  d.Field("SaveDialog2", &TfrmFinReports::SaveDialog2);
  d.Field("ReportDesignerDialog1", &TfrmFinReports::ReportDesignerDialog1);
  d.Field("QRDesignBDETableInterface1", &TfrmFinReports::QRDesignBDETableInterface1);
  d.Field("QRDesignBDEQueryInterface1", &TfrmFinReports::QRDesignBDEQueryInterface1);
}

namespace {

// The dialog component stays silent; the program tells the user which report file could not
// be read or why its run stopped, through the caller's error dialog.
void previewOrRaise(TReportDesignerDialog* dialog, const String& file) {
  dialog->Preview(file);
  if (!dialog->LastError().empty()) throw Exception(dialog->LastError());
}

}  // namespace

TfrmFinReports::TfrmFinReports(TComponent* owner) : TForm(owner) {
  frmFinReports = this;
  // Every report of the program is previewed through this window's dialog component.
  PrintHooks().Preview = [](const String& name) {
    if (frmFinReports && frmFinReports->ReportDesignerDialog1)
      previewOrRaise(frmFinReports->ReportDesignerDialog1, NativeReportPath(name));
  };
}

TfrmFinReports::~TfrmFinReports() {
  if (frmFinReports == this) {
    frmFinReports = nullptr;
    PrintHooks().Preview = nullptr;
  }
}

void TfrmFinReports::BeforeDestruction() {
  setLoader(nullptr);
  TForm::BeforeDestruction();
}

String TfrmFinReports::ReportsFolder() const {
  return NativeReportPath((frmMain ? frmMain->AppPath : ExtractFilePath(ProgramPath())) + "/Reports");
}

void TfrmFinReports::setLoader(TQRDLoader* qrd) {
  if (qrd_ == qrd) return;
  if (qrd_) qrd_->RemoveFreeNotification(this);
  qrd_ = qrd;
  if (qrd_) qrd_->FreeNotification(this);
}

void TfrmFinReports::Notification(TComponent* c, TOperation op) {
  TForm::Notification(c, op);
  if (op == opRemove && c == qrd_) qrd_ = nullptr;
}

void TfrmFinReports::btnCloseClick(TObject*) { Close(); }

void TfrmFinReports::Button1Click(TObject*) {
  if (!OpenDialog2->Execute() || !SaveDialog1->Execute()) return;
  // A failure has been told already; success is told here, the button shows nothing else.
  if (ConvertFormToReport(OpenDialog2->FileName, SaveDialog1->FileName, false))
    MessageDlg(Format("The report file %s was written.", {SaveDialog1->FileName}), mtInformation, TMsgDlgButtons{mbOK});
}

void TfrmFinReports::btnDateRevenueClick(TObject*) {
  frmDatePicker->ReportKind = 1;
  frmDatePicker->ShowModal();
}

void TfrmFinReports::btnAllUnpaidInvoicesClick(TObject*) {
  frmDatePicker->ReportKind = 2;
  frmDatePicker->ShowModal();
}

void TfrmFinReports::btnMonthEndStatClick(TObject*) { frmCustomerPicker->ShowModal(); }

void TfrmFinReports::btnNewReportClick(TObject*) {
  // A new report gets a new name: an open dialog would refuse every name not yet taken.
  NewReportDialog->InitialDir = ReportsFolder();
  NewReportDialog->FileName.clear();
  if (!NewReportDialog->Execute()) return;
  RunGuarded([this] { ReportDesignerDialog1->NewReport(NewReportDialog->FileName, true); });
}

void TfrmFinReports::btnEditReportClick(TObject*) {
  OpenDialog1->InitialDir = ReportsFolder();
  if (!OpenDialog1->Execute()) return;
  RunGuarded([this] {
    // A file that cannot be read is said so, rather than nothing opening.
    if (!ReportDesignerDialog1->EditReport(OpenDialog1->FileName)) throw Exception(ReportDesignerDialog1->LastError());
  });
}

void TfrmFinReports::btnPreviewReportClick(TObject*) {
  OpenDialog1->InitialDir = ReportsFolder();
  if (!OpenDialog1->Execute()) return;
  RunGuarded([this] { previewOrRaise(ReportDesignerDialog1, OpenDialog1->FileName); });
}

void TfrmFinReports::PreviewFromPicker(TForm* picker, const std::function<void()>& preview) {
  closeWithPreview_ = picker;
  if (RunGuarded(preview)) return;
  closeWithPreview_ = nullptr;
  picker->SetModalResult(mrNone);
}

void TfrmFinReports::ChangeCaption(const String& text) { Label2->SetCaption(text); }

void TfrmFinReports::btnDateRevenueMouseMove(TObject*, TShiftState, int, int) {
  ChangeCaption("Retrieves Revenue per Customer according to set dates.");
}
void TfrmFinReports::btnMonthEndStatMouseMove(TObject*, TShiftState, int, int) {
  ChangeCaption("Display Customer's current financial position.");
}
void TfrmFinReports::btnAllUnpaidInvoicesMouseMove(TObject*, TShiftState, int, int) {
  ChangeCaption("Preview All Unpaid Invoices");
}
void TfrmFinReports::btnNewReportMouseMove(TObject*, TShiftState, int, int) { ChangeCaption("Create New Report."); }
void TfrmFinReports::btnEditReportMouseMove(TObject*, TShiftState, int, int) { ChangeCaption("Edit Existing Reports."); }
void TfrmFinReports::btnPreviewReportMouseMove(TObject*, TShiftState, int, int) {
  ChangeCaption("Preview Existing Reports.");
}
void TfrmFinReports::PanelMouseMove(TObject*, TShiftState, int, int) { ChangeCaption(""); }

// Report files print money with the mask written for a currency with two decimals; the user's
// currency prints with its own (at least its decimals, at most four).
static void localiseMoneyMasks(TComponent* control) {
  static const String stored = MoneyMask(TFormatSettings());
  std::vector<TComponent*> children;
  control->GetChildControls(children);
  for (TComponent* c : children) {
    if (auto* t = DynamicAs<TQRDBText>(c); t && t->Mask() == stored) t->SetMask(MoneyMask());
    else if (auto* e = DynamicAs<TQRExpr>(c); e && e->Mask() == stored) e->SetMask(MoneyMask());
    localiseMoneyMasks(c);
  }
}

void TfrmFinReports::ReportDesignerDialog1AfterReportLoaded(TForm*, TComponent* qrd) {
  setLoader(DynamicAs<TQRDLoader>(qrd));
  if (qrd_ && qrd_->QReport()) localiseMoneyMasks(qrd_->QReport());
}

void TfrmFinReports::ReportDesignerDialog1BeforeGetQueryParams(TDataSet* query, bool& doCancel) {
  auto* q = DynamicAs<TQuery>(query);
  if (!q) return;
  try {
    fillQueryParams(q);
  } catch (const EDatabaseError& e) {
    // The run would show wrong figures or none: it stops, and the user learns which query.
    MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
    doCancel = true;
  }
}

void TfrmFinReports::fillQueryParams(TQuery* q) {
  const String& name = q->Name();
  auto param = [&](int i) -> TParam* {
    // A report whose query lacks a parameter the program fills cannot run right: say which.
    if (i >= q->Params()->Count())
      throw EDatabaseError("The report's query \"" + name + "\" needs " + IntToStr(int64_t(i + 1)) +
                           " parameter(s) but has " + IntToStr(int64_t(q->Params()->Count())));
    return q->Params()->Items(i);
  };
  // Reports converted from the layout forms carry the data module's queries under their names.
  auto is = [&](const char* shipped, const char* converted) { return name == shipped || name == converted; };
  if (is("Invoice", "qryInvReport")) {
    param(0)->SetValue(Variant(int(frmMain ? frmMain->CurrentInvNumber : 0)));
  } else if (is("Quote", "qryQuoteReport")) {
    param(0)->SetValue(Variant(int(frmMain ? frmMain->CurrentQuoteNumber : 0)));
  } else if (is("Revenue", "qryReportRevenue") || is("AllUnpaidInvoices", "qryAllUnpaidInv")) {
    TParam* first = param(0);
    TParam* second = param(1);
    first->SetValue(Variant::FromDate(frmDatePicker->StartDate()));
    second->SetValue(Variant::FromDate(frmDatePicker->EndDate()));
  } else if (is("Statement", "qryStatementDetail") || name.rfind("qryStat", 0) == 0) {
    // The converted statement also carries the ageing queries, each for the chosen customer.
    param(0)->SetValue(Variant(int(DataModule1->tblCustomerCus_Code->AsInteger())));
  }
}

void TfrmFinReports::ReportDesignerDialog1AfterPreview(TObject* sender) {
  // Its picker goes once the preview and its export are done: left open, the modal picker would
  // hold this window and take the keys meant for it.
  auto closePicker = ScopeExit([this] {
    if (TForm* picker = closeWithPreview_.Get(); picker && picker->Visible()) picker->Close();
    closeWithPreview_ = nullptr;
  });
  if (!chbExport->Checked() || !SaveDialog2->Execute()) return;
  TCursorGuard hourglass;
  // No clicks reach the window while its pages are written.
  bool wasEnabled = Enabled();
  SetEnabled(false);
  // The pages are written one by one under the engine's progress window, whose Cancel stops
  // the export between two pages.
  std::unique_ptr<TQRProgressForm> progress(new TQRProgressForm(nullptr));
  progress->SetCaption("Exporting");
  bool cancelled = false;
  progress->CancelButton->OnClick = [&cancelled](TObject*) { cancelled = true; };
  try {
    // The closing preview's own pages: another preview may have loaded a report since.
    auto* report = DynamicAs<TCustomQuillRep>(sender);
    if (!report && qrd_) report = qrd_->QReport();
    TQRPrinter* printer = report ? report->QRPrinter : nullptr;
    progress->Show();
    uint32_t shownAt = 0;
    ExportReportPages(printer, SaveDialog2->FileName, [&](int page, int count) {
      // Repainted a few times a second, not for every page of a long report.
      if (page == 1 || page == count || GetTickCount() - shownAt >= 100) {
        progress->Gauge->SetPosition(int(int64_t(page) * 100 / count));
        progress->Info->SetCaption(Format("Page %d of %d", {page, count}));
        Application->ProcessMessages();
        shownAt = GetTickCount();
      }
      return !cancelled;
    });
    // Cancel pressed while the last page was being written still means no document.
    String format = ExportFormatOf(SaveDialog2->FileName);
    if (cancelled && (format == ".pdf" || format == ".pmk")) DeleteFile(SaveDialog2->FileName);
  } catch (const std::exception& e) {
    progress->Hide();
    MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK});
  }
  progress->Hide();
  SetEnabled(wasEnabled);
}

static TClassRegistration frmFinReportsClass{TfrmFinReports::StaticClass(), TReportPrinterDialog::StaticClass(),
                                              TReportDesignerDialog::StaticClass()};
