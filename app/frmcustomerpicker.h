#pragma once
// Asks the customer of the month-end statement.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbctrls.h"

class TfrmCustomerPicker : public TForm {
  QM_CLASS(TfrmCustomerPicker, TForm)
public:
  explicit TfrmCustomerPicker(TComponent* owner);
  ~TfrmCustomerPicker() override;

  void FormActivate(TObject* sender);
  void btnOKClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TDBLookupComboBox* DBLookupComboBox1 = nullptr;
  TXiButton* btnOK = nullptr;
  TXiButton* btnCancel = nullptr;
};

extern TfrmCustomerPicker* frmCustomerPicker;
