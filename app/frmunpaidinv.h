#pragma once
// Every unpaid, uncancelled invoice: payment of several at once and ageing by 30 days.

#include "controls/gradientcontrols.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"

// The ageing class after one more period of 30 days: "CURRENT" → "30" → "60" → "90" → "120" →
// "120+", which stays; "" for a value outside these six.
String NextAgeingClass(const String& current);

class TfrmUnpaidInv : public TForm {
  QM_CLASS(TfrmUnpaidInv, TForm)
public:
  explicit TfrmUnpaidInv(TComponent* owner);
  ~TfrmUnpaidInv() override;

  TLabel* Label1 = nullptr;
  TListView* ListView1 = nullptr;
  TXiButton* btnPay = nullptr;
  TXiButton* btnPayPeriod = nullptr;
  TXiButton* btnSelectAll = nullptr;
  TXiButton* btnDeselectAll = nullptr;
  TXiButton* btnClose = nullptr;

  void FormShow(TObject* sender);
  void btnPayClick(TObject* sender);
  void btnPayPeriodClick(TObject* sender);
  void btnSelectAllClick(TObject* sender);
  void btnDeselectAllClick(TObject* sender);
  void ListView1DblClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  // Rebuilds the list from the database; ticks are lost.
  void FillList();

private:
  void tickAll(bool ticked);
};

extern TfrmUnpaidInv* frmUnpaidInv;
