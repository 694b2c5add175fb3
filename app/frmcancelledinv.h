#pragma once
// The list of cancelled invoices.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmCancelledInv : public TForm {
  QM_CLASS(TfrmCancelledInv, TForm)
public:
  explicit TfrmCancelledInv(TComponent* owner);
  ~TfrmCancelledInv() override;

  TDBGrid* DBGrid1 = nullptr;
  TXiButton* btnClose = nullptr;

  void btnCloseClick(TObject* sender);
};

extern TfrmCancelledInv* frmCancelledInv;
