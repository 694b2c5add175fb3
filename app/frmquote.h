#pragma once
// The quotes per customer with their totals: customer search, new quote, print, detail.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

class TfrmQuote : public TForm {
  QM_CLASS(TfrmQuote, TForm)
public:
  explicit TfrmQuote(TComponent* owner);
  ~TfrmQuote() override;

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

  void FormShow(TObject* sender);
  void FormActivate(TObject* sender);
  void DBGrid1CellClick(TColumn* column);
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

  // Reopens the quote totals of the current customer.
  void LoadQuotes();
};

extern TfrmQuote* frmQuote;
