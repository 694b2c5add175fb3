#pragma once
// The customer list: search, new, edit, delete, import, export and the e-mail list.

#include "controls/gradientcontrols.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/dialogs.h"

class TfrmCusAdmin : public TForm {
  QM_CLASS(TfrmCusAdmin, TForm)
public:
  explicit TfrmCusAdmin(TComponent* owner);
  ~TfrmCusAdmin() override;

  void FormActivate(TObject* sender);
  void edtSearchKeyPress(TObject* sender, char32_t& key);
  void btnSearchClick(TObject* sender);
  // New, edit and delete act on the current customer; the invoice and quote lists call them too.
  void btnNewCusClick(TObject* sender);
  void btnEditCusClick(TObject* sender);
  void btnDeleteCusClick(TObject* sender);
  void btnEmailClick(TObject* sender);
  void btnImportClick(TObject* sender);
  void btnExportClick(TObject* sender);
  void btnCloseClick(TObject* sender);

  TLabel* Label1 = nullptr;
  TEdit* edtSearch = nullptr;
  TXiButton* btnSearch = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TXiButton* btnImport = nullptr;
  TXiButton* btnExport = nullptr;
  TXiButton* btnNewCus = nullptr;
  TXiButton* btnEditCus = nullptr;
  TXiButton* btnDeleteCus = nullptr;
  TXiButton* btnEmail = nullptr;
  TXiButton* btnClose = nullptr;
  TSaveDialog* SaveDialog2 = nullptr;
};

extern TfrmCusAdmin* frmCusAdmin;

// Whether any invoice or quote names the customer.
bool CustomerHasDocuments(int64_t cusCode);
