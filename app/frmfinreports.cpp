#include "app/frmfinreports.h"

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
}

TfrmFinReports::TfrmFinReports(TComponent* owner) : TForm(owner) { frmFinReports = this; }

TfrmFinReports::~TfrmFinReports() {
  if (frmFinReports == this) frmFinReports = nullptr;
}

void TfrmFinReports::btnCloseClick(TObject*) { Close(); }
void TfrmFinReports::Button1Click(TObject*) {}
void TfrmFinReports::btnDateRevenueClick(TObject*) {}
void TfrmFinReports::btnMonthEndStatClick(TObject*) {}
void TfrmFinReports::btnAllUnpaidInvoicesClick(TObject*) {}
void TfrmFinReports::btnNewReportClick(TObject*) {}
void TfrmFinReports::btnEditReportClick(TObject*) {}
void TfrmFinReports::btnPreviewReportClick(TObject*) {}
void TfrmFinReports::btnDateRevenueMouseMove(TObject*, TShiftState, int, int) {}
void TfrmFinReports::btnMonthEndStatMouseMove(TObject*, TShiftState, int, int) {}
void TfrmFinReports::btnAllUnpaidInvoicesMouseMove(TObject*, TShiftState, int, int) {}
void TfrmFinReports::btnNewReportMouseMove(TObject*, TShiftState, int, int) {}
void TfrmFinReports::btnEditReportMouseMove(TObject*, TShiftState, int, int) {}
void TfrmFinReports::btnPreviewReportMouseMove(TObject*, TShiftState, int, int) {}

static TClassRegistration frmFinReportsClass{TfrmFinReports::StaticClass()};
