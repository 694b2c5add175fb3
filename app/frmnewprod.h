#pragma once
// The data-entry window for one product, new or changed.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"

class TfrmNewProd : public TForm {
  QM_CLASS(TfrmNewProd, TForm)
public:
  explicit TfrmNewProd(TComponent* owner);
  ~TfrmNewProd() override;

  void FormShow(TObject* sender);
  // A close other than by Save drops the pending insert or edit.
  void FormClose(TObject* sender, TCloseAction& action);
  void btnSaveClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TLabel* Label1 = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TDBEdit* DBEdit2 = nullptr;
  TDBEdit* DBEdit3 = nullptr;
  TXiButton* btnCancel = nullptr;
  TXiButton* btnSave = nullptr;
};

extern TfrmNewProd* frmNewProd;
