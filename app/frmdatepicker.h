#pragma once
// Asks the start and end date of the revenue and all-unpaid-invoices reports.

#include "controls/dateedit.h"
#include "controls/gradientcontrols.h"

class TfrmDatePicker : public TForm {
  QM_CLASS(TfrmDatePicker, TForm)
public:
  explicit TfrmDatePicker(TComponent* owner);
  ~TfrmDatePicker() override;
  void AfterConstruction() override;
  // The chosen range; an empty date stands for the current month's first or last day, so a
  // report run before the user picked dates (from the designer, say) covers this month.
  TDateTime StartDate() const;
  TDateTime EndDate() const;
  // Which report OK previews: 1 revenue, 2 all unpaid invoices.
  int ReportKind = 0;

  void btnOKClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TDateEdit* DateEdit1 = nullptr;
  TDateEdit* DateEdit2 = nullptr;
  TXiButton* btnOK = nullptr;
  TXiButton* btnCancel = nullptr;
};

extern TfrmDatePicker* frmDatePicker;
