#pragma once
// Imports customers from a comma-separated file whose columns the user maps to the fields.

#include "controls/gradientcontrols.h"
#include "platform/forms/dialogs.h"

class TfrmImport : public TForm {
  QM_CLASS(TfrmImport, TForm)
public:
  explicit TfrmImport(TComponent* owner);
  ~TfrmImport() override;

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
  TComboBox* ComboBox4 = nullptr;
  TComboBox* ComboBox5 = nullptr;
  TComboBox* ComboBox6 = nullptr;
  TComboBox* ComboBox7 = nullptr;
  TComboBox* ComboBox8 = nullptr;
  TComboBox* ComboBox9 = nullptr;
  TXiButton* btnImport = nullptr;
  TXiButton* btnCancel = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

private:
  String fileName_;
};

extern TfrmImport* frmImport;
