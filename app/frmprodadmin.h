#pragma once
// The product list: search, new, edit, delete, import, export and the price update.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/dialogs.h"

class TfrmProdAdmin : public TForm {
  QM_CLASS(TfrmProdAdmin, TForm)
public:
  explicit TfrmProdAdmin(TComponent* owner);
  ~TfrmProdAdmin() override;

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  // Insert in the grid opens the data-entry window: the grid cannot give a new row its code.
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void edtSearchKeyPress(TObject* sender, char32_t& key);
  void btnSearchClick(TObject* sender);
  void btnNewClick(TObject* sender);
  void btnEditClick(TObject* sender);
  void btnDeleteClick(TObject* sender);
  void btnUpdateClick(TObject* sender);
  void btnImportClick(TObject* sender);
  void btnExportClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  TLabel* Label1 = nullptr;
  TEdit* edtSearch = nullptr;
  TXiButton* btnSearch = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TXiButton* btnImport = nullptr;
  TXiButton* btnExport = nullptr;
  TXiButton* btnNew = nullptr;
  TXiButton* btnEdit = nullptr;
  TXiButton* btnDelete = nullptr;
  TXiButton* btnUpdate = nullptr;
  TXiButton* btnClose = nullptr;
  TSaveDialog* SaveDialog2 = nullptr;
};

extern TfrmProdAdmin* frmProdAdmin;

// Whether an invoice or quote line names the product.
bool ProductIsUsed(const String& prodCode);
