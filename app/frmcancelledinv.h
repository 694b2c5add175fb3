#pragma once
// The list of cancelled invoices.

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmCancelledInv : public TForm {
  QM_CLASS(TfrmCancelledInv, TForm)
public:
  explicit TfrmCancelledInv(TComponent* owner);
  ~TfrmCancelledInv() override;

  TControl* DBGrid1 = nullptr;
  TControl* btnClose = nullptr;

  void btnCloseClick(TObject* sender);
};

extern TfrmCancelledInv* frmCancelledInv;
