#pragma once
// The company details: names, numbers, bank details, logo and the next invoice and quote numbers.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"
#include "platform/forms/dialogs.h"

class TfrmAdminCompany : public TForm {
  QM_CLASS(TfrmAdminCompany, TForm)
public:
  explicit TfrmAdminCompany(TComponent* owner);
  ~TfrmAdminCompany() override;

  void FormActivate(TObject* sender);
  // A close other than by Save drops the pending edit (the logo change with it).
  void FormClose(TObject* sender, TCloseAction& action);
  void btnLogoClick(TObject* sender);
  void btnSaveClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TLabel* Label12 = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TDBImage* DBImage1 = nullptr;
  TXiButton* btnLogo = nullptr;
  TXiButton* btnSave = nullptr;
  TXiButton* btnCancel = nullptr;
  TOpenPictureDialog* OpenPictureDialog1 = nullptr;
};

extern TfrmAdminCompany* frmAdminCompany;
