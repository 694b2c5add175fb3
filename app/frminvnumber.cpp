#include "app/frminvnumber.h"

#include "app/apputils.h"
#include "app/printseam.h"

TfrmInvNumber* frmInvNumber = nullptr;

QM_DEFINE_CLASS(TfrmInvNumber) {
  d.Field("Label1", &TfrmInvNumber::Label1);
  d.Field("edtInvNumber", &TfrmInvNumber::edtInvNumber);
  d.Field("btnOK", &TfrmInvNumber::btnOK);
  d.Field("btnCancel", &TfrmInvNumber::btnCancel);
  d.Method("FormActivate", &TfrmInvNumber::FormActivate);
  d.Method("btnOKClick", &TfrmInvNumber::btnOKClick);
  d.Method("btnCancelClick", &TfrmInvNumber::btnCancelClick);
}

static TClassRegistration registration{TfrmInvNumber::StaticClass()};

TfrmInvNumber::TfrmInvNumber(TComponent* owner) : TForm(owner) { frmInvNumber = this; }

TfrmInvNumber::~TfrmInvNumber() {
  if (frmInvNumber == this) frmInvNumber = nullptr;
}

void TfrmInvNumber::FormActivate(TObject*) {
  edtInvNumber->SetText("");
  FocusIfPossible(edtInvNumber);
}

void TfrmInvNumber::btnOKClick(TObject*) {
  String text = edtInvNumber->Text();
  RunGuarded([&] { PrintInvoice(StrToInt(text)); });
}

void TfrmInvNumber::btnCancelClick(TObject*) { Close(); }
