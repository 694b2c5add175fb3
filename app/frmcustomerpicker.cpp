#include "app/frmcustomerpicker.h"

TfrmCustomerPicker* frmCustomerPicker = nullptr;

QM_DEFINE_CLASS(TfrmCustomerPicker) {
  d.Method("FormActivate", &TfrmCustomerPicker::FormActivate);
  d.Method("btnOKClick", &TfrmCustomerPicker::btnOKClick);
  d.Method("btnCancelClick", &TfrmCustomerPicker::btnCancelClick);
  d.Field("DBLookupComboBox1", &TfrmCustomerPicker::DBLookupComboBox1);
  d.Field("btnOK", &TfrmCustomerPicker::btnOK);
  d.Field("btnCancel", &TfrmCustomerPicker::btnCancel);
}

TfrmCustomerPicker::TfrmCustomerPicker(TComponent* owner) : TForm(owner) { frmCustomerPicker = this; }

TfrmCustomerPicker::~TfrmCustomerPicker() {
  if (frmCustomerPicker == this) frmCustomerPicker = nullptr;
}

void TfrmCustomerPicker::FormActivate(TObject*) {}
void TfrmCustomerPicker::btnOKClick(TObject*) {}
void TfrmCustomerPicker::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmCustomerPickerClass{TfrmCustomerPicker::StaticClass()};
