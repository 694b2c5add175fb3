#include "app/frmnewcustomer.h"

#include "app/apputils.h"
#include "app/datamodule.h"

TfrmNewCustomer* frmNewCustomer = nullptr;

QM_DEFINE_CLASS(TfrmNewCustomer) {
  d.Method("FormActivate", &TfrmNewCustomer::FormActivate);
  d.Method("FormClose", &TfrmNewCustomer::FormClose);
  d.Method("btnSaveClick", &TfrmNewCustomer::btnSaveClick);
  d.Method("btnCancelClick", &TfrmNewCustomer::btnCancelClick);
  d.Field("Label10", &TfrmNewCustomer::Label10);
  d.Field("DBEdit1", &TfrmNewCustomer::DBEdit1);
  d.Field("DBEdit2", &TfrmNewCustomer::DBEdit2);
  d.Field("DBEdit3", &TfrmNewCustomer::DBEdit3);
  d.Field("DBEdit4", &TfrmNewCustomer::DBEdit4);
  d.Field("DBEdit5", &TfrmNewCustomer::DBEdit5);
  d.Field("DBEdit6", &TfrmNewCustomer::DBEdit6);
  d.Field("DBEdit7", &TfrmNewCustomer::DBEdit7);
  d.Field("DBEdit8", &TfrmNewCustomer::DBEdit8);
  d.Field("DBEdit9", &TfrmNewCustomer::DBEdit9);
  d.Field("btnCancel", &TfrmNewCustomer::btnCancel);
  d.Field("btnSave", &TfrmNewCustomer::btnSave);
}

TfrmNewCustomer::TfrmNewCustomer(TComponent* owner) : TForm(owner) { frmNewCustomer = this; }

TfrmNewCustomer::~TfrmNewCustomer() {
  if (frmNewCustomer == this) frmNewCustomer = nullptr;
}

void PostChecked(TDataSet* ds) {
  ds->UpdateRecord();
  ds->Post();
}

void CancelPending(TDataSet* ds) {
  if (ds->State() == dsInsert || ds->State() == dsEdit) ds->Cancel();
}

void TfrmNewCustomer::FormActivate(TObject*) { FocusIfPossible(DBEdit1); }

void TfrmNewCustomer::FormClose(TObject*, TCloseAction&) {
  RunGuarded([] { CancelPending(DataModule1->tblCustomer); });
}

void TfrmNewCustomer::btnSaveClick(TObject*) {
  if (RunGuarded([] { PostChecked(DataModule1->tblCustomer); })) Close();
}

void TfrmNewCustomer::btnCancelClick(TObject*) {
  RunGuarded([this] {
    DataModule1->tblCustomer->Cancel();
    Close();
  });
}

static TClassRegistration newCustomerClass{TfrmNewCustomer::StaticClass()};
