#pragma once
// The window that creates a quote for the current customer and adds product lines to it.

#include "platform/forms/dbctrls.h"
#include "platform/forms/forms.h"

class TfrmNewQuote : public TForm {
  QM_CLASS(TfrmNewQuote, TForm)
public:
  explicit TfrmNewQuote(TComponent* owner);
  ~TfrmNewQuote() override;

  TLabel* Label2 = nullptr;
  TWinControl* DateEdit1 = nullptr;
  TControl* btnCreateInv = nullptr;
  TLabel* Label3 = nullptr;
  TDBLookupComboBox* DBLookupComboBox1 = nullptr;
  TLabel* Label4 = nullptr;
  TWinControl* spnUnitCount = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label7 = nullptr;
  TControl* btnSubmit = nullptr;
  TControl* DBGrid1 = nullptr;
  TControl* btnClose = nullptr;
  TControl* btnDelLine = nullptr;

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void btnCreateInvClick(TObject* sender);
  void btnSubmitClick(TObject* sender);
  void btnDelLineClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  // The number of the quote created in this opening; 0 before Create.
  int QuoteNumber() const;

private:
  void reset();
  void reloadLines();
};

extern TfrmNewQuote* frmNewQuote;
