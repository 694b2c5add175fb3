#pragma once
// The window that creates an invoice for the current customer and adds product lines to it.

#include "app/invwindows.h"
#include "controls/dateedit.h"
#include "controls/spinedit.h"
#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/dbctrls.h"
#include "platform/forms/forms.h"

class TfrmNewInvoice : public TForm {
  QM_CLASS(TfrmNewInvoice, TForm)
public:
  explicit TfrmNewInvoice(TComponent* owner);
  ~TfrmNewInvoice() override;

  TLabel* Label1 = nullptr;
  TEdit* edtOrderNo = nullptr;
  TLabel* Label2 = nullptr;
  TDateEdit* DateEdit1 = nullptr;
  TXiButton* btnCreateInv = nullptr;
  TLabel* Label3 = nullptr;
  TDBLookupComboBox* DBLookupComboBox1 = nullptr;
  TLabel* Label4 = nullptr;
  TQxSpinEdit* spnUnitCount = nullptr;
  TLabel* Label5 = nullptr;
  TEdit* edtDiscount = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TXiButton* btnSubmit = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TXiButton* btnClose = nullptr;
  TXiButton* btnDelLine = nullptr;

  void FormShow(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void btnCreateInvClick(TObject* sender);
  void btnSubmitClick(TObject* sender);
  void btnSubmitMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void spnUnitCountChange(TObject* sender);
  void spnUnitCountExit(TObject* sender);
  void btnDelLineClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  // The number of the invoice created in this opening; 0 before Create.
  int InvoiceNumber() const;

private:
  void reset();
  // Set when the window is shown; the first activation after it prepares the fresh window.
  bool freshOpen_ = false;
  TDoubleClickGuard submitClicks_;
  TUnitsInput units_;
  void reloadLines();
};

extern TfrmNewInvoice* frmNewInvoice;
