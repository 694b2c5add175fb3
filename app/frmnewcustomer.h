#pragma once
// The data-entry window for one customer, new or changed.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"

class TfrmNewCustomer : public TForm {
  QM_CLASS(TfrmNewCustomer, TForm)
public:
  explicit TfrmNewCustomer(TComponent* owner);
  ~TfrmNewCustomer() override;

  void FormActivate(TObject* sender);
  // A close other than by Save drops the pending insert or edit, so nothing is posted later
  // by accident.
  void FormClose(TObject* sender, TCloseAction& action);
  void btnSaveClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TLabel* Label10 = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TDBEdit* DBEdit2 = nullptr;
  TDBEdit* DBEdit3 = nullptr;
  TDBEdit* DBEdit4 = nullptr;
  TDBEdit* DBEdit5 = nullptr;
  TDBEdit* DBEdit6 = nullptr;
  TDBEdit* DBEdit7 = nullptr;
  TDBEdit* DBEdit8 = nullptr;
  TDBEdit* DBEdit9 = nullptr;
  TXiButton* btnCancel = nullptr;
  TXiButton* btnSave = nullptr;
};

extern TfrmNewCustomer* frmNewCustomer;

// Posts the dataset; a required field left empty raises "<label> is required." first.
void PostChecked(TDataSet* ds);
// Cancels a pending insert or edit of the dataset.
void CancelPending(TDataSet* ds);
