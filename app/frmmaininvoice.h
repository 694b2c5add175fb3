#pragma once
// The invoices per customer: customer search, the customer's invoices, new invoice, print, detail.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

class TfrmMainInvoice : public TForm {
  QM_CLASS(TfrmMainInvoice, TForm)
public:
  explicit TfrmMainInvoice(TComponent* owner);
  ~TfrmMainInvoice() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* edtSearch = nullptr;
  TXiButton* btnSearch = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* New1 = nullptr;
  TMenuItem* Edit1 = nullptr;
  TMenuItem* Delete1 = nullptr;
  TDBGrid* DBGrid2 = nullptr;
  TXiButton* btnNewInv = nullptr;
  TXiButton* btnViewInv = nullptr;
  TXiButton* btnDetail = nullptr;
  TXiButton* btnClose = nullptr;

  void FormActivate(TObject* sender);
  void FormResize(TObject* sender);
  void btnSearchClick(TObject* sender);
  void edtSearchKeyPress(TObject* sender, char32_t& key);
  void btnNewInvClick(TObject* sender);
  void btnViewInvClick(TObject* sender);
  void btnDetailClick(TObject* sender);
  void DBGrid2DblClick(TObject* sender);
  void New1Click(TObject* sender);
  void Edit1Click(TObject* sender);
  void Delete1Click(TObject* sender);
  void btnCloseClick(TObject* sender);
};

extern TfrmMainInvoice* frmMainInvoice;
