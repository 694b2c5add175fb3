#pragma once
// The administration hub (customers, products, company details, VAT rate) and the
// comma-separated export of a data grid that the customer and product lists use.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/dialogs.h"

class TfrmAdmin : public TForm {
  QM_CLASS(TfrmAdmin, TForm)
public:
  explicit TfrmAdmin(TComponent* owner);
  ~TfrmAdmin() override;

  // Writes the grid's columns (field names as the header) and every row of its dataset as
  // comma-separated lines; failures show in the error dialog.
  void ExportGridToCsv(TDBGrid* grid, const String& fileName);

  void btnCustomerClick(TObject* sender);
  void btnProductClick(TObject* sender);
  void btnCompanyClick(TObject* sender);
  void btnVATClick(TObject* sender);
  void btnCloseClick(TObject* sender);
  void btnCustomerMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnProductMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnCompanyMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void btnVATMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void ClearHintMouseMove(TObject* sender, TShiftState shift, int x, int y);

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TXiPanel* pnlButtons = nullptr;
  TXiButton* btnCustomer = nullptr;
  TXiButton* btnProduct = nullptr;
  TXiButton* btnCompany = nullptr;
  TXiButton* btnVAT = nullptr;
  TXiButton* btnClose = nullptr;
};

extern TfrmAdmin* frmAdmin;

// Writes the grid as comma-separated text.
void WriteGridCsv(TDBGrid* grid, const String& fileName);

// The export of a list: runs the save dialog and writes ".csv" (any case) through
// frmAdmin->ExportGridToCsv or ".xml" as data-packet XML; another extension gets a notice.
void ExportGridAsChosen(TSaveDialog* dialog, TDBGrid* grid);
