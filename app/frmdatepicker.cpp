#include "app/frmdatepicker.h"

#include "app/apputils.h"
#include "app/frmfinreports.h"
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

namespace {

void currentMonth(TDateTime& first, TDateTime& last) {
  int year, month, day;
  DecodeDate(Date(), year, month, day);
  first = EncodeDate(year, month, 1);
  last = EncodeDate(year, month, DaysInAMonth(year, month));
}

}  // namespace

void TfrmDatePicker::AfterConstruction() {
  TForm::AfterConstruction();
  // The picker opens on the current month until the user picks other dates.
  DateEdit1->SetDate(StartDate());
  DateEdit2->SetDate(EndDate());
}

TDateTime TfrmDatePicker::StartDate() const {
  TDateTime first, last;
  currentMonth(first, last);
  return DateEdit1->Date() == 0 ? first : DateEdit1->Date();
}

TDateTime TfrmDatePicker::EndDate() const {
  TDateTime first, last;
  currentMonth(first, last);
  return DateEdit2->Date() == 0 ? last : DateEdit2->Date();
}

void TfrmDatePicker::btnOKClick(TObject*) {
  // The dates reach the report's query through the financial-reports window; the window stays.
  const char* file = ReportKind == 1 ? "Revenue.qr2" : ReportKind == 2 ? "AllUnpaidInvoices.qr2" : nullptr;
  if (!file) return;
  // An impossible date would give an empty report that looks like a true one.
  TDateTime start = 0, end = 0;
  if (!ReadDateField(DateEdit1, start) || !ReadDateField(DateEdit2, end)) return;
  if (frmFinReports) frmFinReports->PreviewFromPicker(this, [file] { PreviewReportFile(file); });
}
void TfrmDatePicker::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmDatePickerClass{TfrmDatePicker::StaticClass()};
