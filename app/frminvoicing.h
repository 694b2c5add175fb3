#pragma once
// The invoicing hub: invoices per customer, unpaid and cancelled invoices, an invoice by number.

#include "controls/gradientcontrols.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TQuery;

class TfrmInvoicing : public TForm {
  QM_CLASS(TfrmInvoicing, TForm)
public:
  explicit TfrmInvoicing(TComponent* owner);
  ~TfrmInvoicing() override;

  TXiPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TXiButton* btnNewInvoice = nullptr;
  TXiButton* btnPayInvoice = nullptr;
  TXiButton* btnCancelInvoice = nullptr;
  TXiButton* btnViewInvoice = nullptr;
  TLabel* Label2 = nullptr;
  TXiPanel* Panel2 = nullptr;
  TXiButton* btnClose = nullptr;

  void btnNewInvoiceClick(TObject* sender);
  void btnPayInvoiceClick(TObject* sender);
  void btnCancelInvoiceClick(TObject* sender);
  void btnViewInvoiceClick(TObject* sender);
  void btnCloseClick(TObject* sender);
  void btnNewInvoiceMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnPayInvoiceMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnCancelInvoiceMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnViewInvoiceMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void Panel1MouseMove(TObject* sender, TShiftState shift, int x, int y);

private:
  // Hides the hub while form is up modally (after prepare, when given, has worked).
  void showOver(TCustomForm* form, TQuery* reopen);
};

extern TfrmInvoicing* frmInvoicing;
