#pragma once
// Prints an invoice chosen by its number.

#include "controls/gradientcontrols.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmInvNumber : public TForm {
  QM_CLASS(TfrmInvNumber, TForm)
public:
  explicit TfrmInvNumber(TComponent* owner);
  ~TfrmInvNumber() override;

  TLabel* Label1 = nullptr;
  TEdit* edtInvNumber = nullptr;
  TXiButton* btnOK = nullptr;
  TXiButton* btnCancel = nullptr;

  void FormActivate(TObject* sender);
  void btnOKClick(TObject* sender);
  void btnCancelClick(TObject* sender);
};

extern TfrmInvNumber* frmInvNumber;
