#pragma once
// One invoice with its lines: payment and cancellation.

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmInvDetail : public TForm {
  QM_CLASS(TfrmInvDetail, TForm)
public:
  explicit TfrmInvDetail(TComponent* owner);
  ~TfrmInvDetail() override;

  TLabel* Label1 = nullptr;
  TControl* DBGrid1 = nullptr;
  TControl* btnPayInvoice = nullptr;
  TControl* btnCancelInvoice = nullptr;
  TControl* DBGrid2 = nullptr;
  TControl* btnClose = nullptr;

  void FormActivate(TObject* sender);
  void FormResize(TObject* sender);
  void DBGrid1Click(TObject* sender);
  void btnPayInvoiceClick(TObject* sender);
  void btnCancelInvoiceClick(TObject* sender);
  void btnCloseClick(TObject* sender);
};

extern TfrmInvDetail* frmInvDetail;
