#pragma once
// Raises (or lowers) the prices of the ticked products by a percentage or by an amount.

#include "controls/fadingcontrols.h"
#include "controls/gradientcontrols.h"
#include "platform/forms/comctrls.h"

class TfrmUpdatePrice : public TForm {
  QM_CLASS(TfrmUpdatePrice, TForm)
public:
  explicit TfrmUpdatePrice(TComponent* owner);
  ~TfrmUpdatePrice() override;

  void FormShow(TObject* sender);
  void rdbPercentageClick(TObject* sender);
  void rdbAmountClick(TObject* sender);
  void btnUpdateClick(TObject* sender);
  void btnSelectAllClick(TObject* sender);
  void btnDeselectAllClick(TObject* sender);
  void btnCloseClick(TObject* sender);
  // Fills the list with every product, none ticked.
  void FillList();

  TLabel* Label10 = nullptr;
  TRbRadioButton* rdbPercentage = nullptr;
  TRbRadioButton* rdbAmount = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* edtPercentage = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* edtAmount = nullptr;
  TListView* ListView1 = nullptr;
  TXiButton* btnUpdate = nullptr;
  TXiButton* btnSelectAll = nullptr;
  TXiButton* btnDeselectAll = nullptr;
  TXiButton* btnClose = nullptr;
};

extern TfrmUpdatePrice* frmUpdatePrice;

// A unit price as the update list shows it: the currency symbol, a blank and "#0,000.00", with
// the third and fourth decimals where the price has them.
String PriceListText(double price);
