#include "app/frmnewprod.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmnewcustomer.h"

TfrmNewProd* frmNewProd = nullptr;

QM_DEFINE_CLASS(TfrmNewProd) {
  d.Method("FormShow", &TfrmNewProd::FormShow);
  d.Method("FormClose", &TfrmNewProd::FormClose);
  d.Method("btnSaveClick", &TfrmNewProd::btnSaveClick);
  d.Method("btnCancelClick", &TfrmNewProd::btnCancelClick);
  d.Field("Label1", &TfrmNewProd::Label1);
  d.Field("DBEdit1", &TfrmNewProd::DBEdit1);
  d.Field("DBEdit2", &TfrmNewProd::DBEdit2);
  d.Field("DBEdit3", &TfrmNewProd::DBEdit3);
  d.Field("btnCancel", &TfrmNewProd::btnCancel);
  d.Field("btnSave", &TfrmNewProd::btnSave);
}

TfrmNewProd::TfrmNewProd(TComponent* owner) : TForm(owner) { frmNewProd = this; }

TfrmNewProd::~TfrmNewProd() {
  if (frmNewProd == this) frmNewProd = nullptr;
}

// Before the window shows nothing can take the focus yet; naming the control to activate puts
// the cursor in Product Code, which Tab otherwise skips.
void TfrmNewProd::FormShow(TObject*) {
  if (DBEdit1->Visible() && DBEdit1->Enabled()) SetActiveControl(DBEdit1);
}

void TfrmNewProd::FormClose(TObject*, TCloseAction&) {
  RunGuarded([] { CancelPending(DataModule1->tblProduct); });
}

void TfrmNewProd::btnSaveClick(TObject*) {
  if (RunGuarded([] { PostChecked(DataModule1->tblProduct); })) Close();
}

void TfrmNewProd::btnCancelClick(TObject*) {
  RunGuarded([this] {
    DataModule1->tblProduct->Cancel();
    Close();
  });
}

static TClassRegistration newProdClass{TfrmNewProd::StaticClass()};
