#include "app/frmdatepicker.h"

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

void TfrmDatePicker::btnOKClick(TObject*) {}
void TfrmDatePicker::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmDatePickerClass{TfrmDatePicker::StaticClass()};
