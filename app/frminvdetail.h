#pragma once
// One invoice with its lines: payment and cancellation.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TfrmInvDetail : public TForm {
  QM_CLASS(TfrmInvDetail, TForm)
public:
  explicit TfrmInvDetail(TComponent* owner);
  ~TfrmInvDetail() override;

  TLabel* Label1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TXiButton* btnPayInvoice = nullptr;
  TXiButton* btnCancelInvoice = nullptr;
  TDBGrid* DBGrid2 = nullptr;
  TXiButton* btnClose = nullptr;

  void FormActivate(TObject* sender);
  void FormResize(TObject* sender);
  void DBGrid1CellClick(TColumn* column);
  void btnPayInvoiceClick(TObject* sender);
  void btnCancelInvoiceClick(TObject* sender);
  void btnCloseClick(TObject* sender);
};

extern TfrmInvDetail* frmInvDetail;
