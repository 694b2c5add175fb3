#include "app/frmadmincompany.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmnewcustomer.h"

TfrmAdminCompany* frmAdminCompany = nullptr;

QM_DEFINE_CLASS(TfrmAdminCompany) {
  d.Method("FormActivate", &TfrmAdminCompany::FormActivate);
  d.Method("FormClose", &TfrmAdminCompany::FormClose);
  d.Method("btnLogoClick", &TfrmAdminCompany::btnLogoClick);
  d.Method("btnSaveClick", &TfrmAdminCompany::btnSaveClick);
  d.Method("btnCancelClick", &TfrmAdminCompany::btnCancelClick);
  d.Field("Label12", &TfrmAdminCompany::Label12);
  d.Field("DBEdit1", &TfrmAdminCompany::DBEdit1);
  d.Field("DBImage1", &TfrmAdminCompany::DBImage1);
  d.Field("btnLogo", &TfrmAdminCompany::btnLogo);
  d.Field("btnSave", &TfrmAdminCompany::btnSave);
  d.Field("btnCancel", &TfrmAdminCompany::btnCancel);
  d.Field("OpenPictureDialog1", &TfrmAdminCompany::OpenPictureDialog1);
}

TfrmAdminCompany::TfrmAdminCompany(TComponent* owner) : TForm(owner) { frmAdminCompany = this; }

TfrmAdminCompany::~TfrmAdminCompany() {
  if (frmAdminCompany == this) frmAdminCompany = nullptr;
}

void TfrmAdminCompany::FormActivate(TObject*) { FocusIfPossible(DBEdit1); }

void TfrmAdminCompany::FormClose(TObject*, TCloseAction&) {
  RunGuarded([] { CancelPending(DataModule1->tblCompany); });
}

void TfrmAdminCompany::btnLogoClick(TObject*) {
  RunGuarded([this] {
    if (!OpenPictureDialog1->Execute()) return;
    const String& name = OpenPictureDialog1->FileName;
    {
      TPicture check;
      check.LoadFromFile(name);  // refuses a file that is no picture
    }
    // The row keeps the bitmap file's bytes as they are; the image shows them from the field.
    static_cast<TBlobField*>(DataModule1->tblCompany->FieldByName("Com_Logo"))->LoadFromFile(name);
  });
}

void TfrmAdminCompany::btnSaveClick(TObject*) {
  if (RunGuarded([] { PostChecked(DataModule1->tblCompany); })) Close();
}

void TfrmAdminCompany::btnCancelClick(TObject*) {
  RunGuarded([this] {
    DataModule1->tblCompany->Cancel();
    Close();
  });
}

static TClassRegistration adminCompanyClass{TfrmAdminCompany::StaticClass()};
