#include "app/frmcancelledinv.h"

TfrmCancelledInv* frmCancelledInv = nullptr;

QM_DEFINE_CLASS(TfrmCancelledInv) {
  d.Field("DBGrid1", &TfrmCancelledInv::DBGrid1);
  d.Field("btnClose", &TfrmCancelledInv::btnClose);
  d.Method("btnCloseClick", &TfrmCancelledInv::btnCloseClick);
}

static TClassRegistration registration{TfrmCancelledInv::StaticClass()};

TfrmCancelledInv::TfrmCancelledInv(TComponent* owner) : TForm(owner) { frmCancelledInv = this; }

TfrmCancelledInv::~TfrmCancelledInv() {
  if (frmCancelledInv == this) frmCancelledInv = nullptr;
}

void TfrmCancelledInv::btnCloseClick(TObject*) { Close(); }
