#include "app/frmvat.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmnewcustomer.h"

TfrmVAT* frmVAT = nullptr;

QM_DEFINE_CLASS(TfrmVAT) {
  d.Method("FormActivate", &TfrmVAT::FormActivate);
  d.Method("FormClose", &TfrmVAT::FormClose);
  d.Method("btnSaveClick", &TfrmVAT::btnSaveClick);
  d.Method("btnCancelClick", &TfrmVAT::btnCancelClick);
  d.Field("Label1", &TfrmVAT::Label1);
  d.Field("DBEdit1", &TfrmVAT::DBEdit1);
  d.Field("btnSave", &TfrmVAT::btnSave);
  d.Field("btnCancel", &TfrmVAT::btnCancel);
}

TfrmVAT::TfrmVAT(TComponent* owner) : TForm(owner) { frmVAT = this; }

TfrmVAT::~TfrmVAT() {
  if (frmVAT == this) frmVAT = nullptr;
}

void TfrmVAT::FormActivate(TObject*) { FocusIfPossible(DBEdit1); }

void TfrmVAT::FormClose(TObject*, TCloseAction&) {
  RunGuarded([] { CancelPending(DataModule1->tblVAT); });
}

void TfrmVAT::btnSaveClick(TObject*) {
  if (RunGuarded([] { PostChecked(DataModule1->tblVAT); })) Close();
}

void TfrmVAT::btnCancelClick(TObject*) {
  RunGuarded([this] {
    DataModule1->tblVAT->Cancel();
    Close();
  });
}

static TClassRegistration vatClass{TfrmVAT::StaticClass()};
