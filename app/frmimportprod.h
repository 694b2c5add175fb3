#pragma once
// Imports products from a comma-separated file: new codes are added, known ones updated.

#include "controls/gradientcontrols.h"
#include "platform/forms/dialogs.h"

class TfrmImportProd : public TForm {
  QM_CLASS(TfrmImportProd, TForm)
public:
  explicit TfrmImportProd(TComponent* owner);
  ~TfrmImportProd() override;

  void FormShow(TObject* sender);
  // Refuses to close while an import runs.
  void FormCloseQuery(TObject* sender, bool& canClose);
  void btnOpenClick(TObject* sender);
  void btnImportClick(TObject* sender);
  void btnCancelClick(TObject* sender);

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TXiButton* btnOpen = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TComboBox* ComboBox3 = nullptr;
  TXiButton* btnImport = nullptr;
  TXiButton* btnCancel = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

private:
  String fileName_;
};

extern TfrmImportProd* frmImportProd;
