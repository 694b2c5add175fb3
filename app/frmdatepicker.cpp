#include "app/frmdatepicker.h"

#include "app/apputils.h"
#include "app/printseam.h"

TfrmDatePicker* frmDatePicker = nullptr;

QM_DEFINE_CLASS(TfrmDatePicker) {
  d.Method("btnOKClick", &TfrmDatePicker::btnOKClick);
  d.Method("btnCancelClick", &TfrmDatePicker::btnCancelClick);
  d.Field("DateEdit1", &TfrmDatePicker::DateEdit1);
  d.Field("DateEdit2", &TfrmDatePicker::DateEdit2);
  d.Field("btnOK", &TfrmDatePicker::btnOK);
  d.Field("btnCancel", &TfrmDatePicker::btnCancel);
}

TfrmDatePicker::TfrmDatePicker(TComponent* owner) : TForm(owner) { frmDatePicker = this; }

TfrmDatePicker::~TfrmDatePicker() {
  if (frmDatePicker == this) frmDatePicker = nullptr;
}

void TfrmDatePicker::btnOKClick(TObject*) {
  // The dates reach the report's query through the financial-reports window; the window stays.
  const char* file = ReportKind == 1 ? "Revenue.qr2" : ReportKind == 2 ? "AllUnpaidInvoices.qr2" : nullptr;
  if (!file) return;
  // An impossible date would give an empty report that looks like a true one.
  TDateTime start = 0, end = 0;
  if (!ReadDateField(DateEdit1, start) || !ReadDateField(DateEdit2, end)) return;
  RunGuarded([&] { PreviewReportFile(file); });
}
void TfrmDatePicker::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmDatePickerClass{TfrmDatePicker::StaticClass()};
