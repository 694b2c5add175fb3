#pragma once
// The VAT rate: one percentage copied into each new invoice and quote.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"

class TfrmVAT : public TForm {
  QM_CLASS(TfrmVAT, TForm)
public:
  explicit TfrmVAT(TComponent* owner);
  ~TfrmVAT() override;

  void FormActivate(TObject* sender);
  // A close other than by Save drops the pending edit.
  void FormClose(TObject* sender, TCloseAction& action);
  void btnSaveClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TLabel* Label1 = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TXiButton* btnSave = nullptr;
  TXiButton* btnCancel = nullptr;
};

extern TfrmVAT* frmVAT;
