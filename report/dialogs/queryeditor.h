#pragma once
// The query editor (name, database, SQL, master, filter, with the open-table dialog and the query
// wizard) and the parameter editor, which sets each parameter's type and whether its value is
// fixed, asked for before printing or taken from the master dataset.
//
// A statement that is not a SELECT is refused on OK and the dialog stays open with it, so typed
// SQL is never lost. The query is a report dataset: what it runs is prepared read-only.

#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/dialogs/querywizard.h"

class TQRDesignBDEQueryInterface;
class TqrbaseQueryInterface;
class TRuntimeComponentLoader;

class TBDEQueryEditForm : public TForm {
  QM_CLASS(TBDEQueryEditForm, TForm)
public:
  explicit TBDEQueryEditForm(TComponent* owner);

  TEdit* NameEdit;
  TComboBox* DatabaseComboBox;
  TButton* BuildButton;  // "..."
  TButton* Button4;      // "Query Wizard..."
  TMemo* SQLMemo;
  TComboBox* MasterComboBox;
  TButton* Button1;  // "&Parameters..."
  TEdit* D32FilterEdit;
  TButton* OKButton;
  TButton* CancelButton;
  TqrdQueryWizard* qrdQueryWizard1;

  TQuery* Query = nullptr;
  TQRDesignBDEQueryInterface* Interface = nullptr;
  TRuntimeComponentLoader* Editor = nullptr;

  void BuildButtonClick();
  void WizardButtonClick();
  void ParamsButtonClick();
  // Dest := the tables of DBName narrowed to Available, through the interface's session.
  void GetTableNames(const TStrings* Available, const String& DBName, TStrings* Dest);
  // The wizard's question: the field definitions of a table, read through a temporary query.
  void GetTableFields(const String& TableName, TqrdQueryWizardFields* FieldList);
  // "Error activating query!" (or the runtime message) when the memo holds no SELECT.
  bool CheckMemoSQL();
  String Message(const String& Key, const String& Default) const;
};

bool EditBDEQueryDialog(TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly,
                        TQRDesignBDEQueryInterface* Interface, TRuntimeComponentLoader* Editor);

class TQueryParamEditForm : public TForm {
  QM_CLASS(TQueryParamEditForm, TForm)
public:
  explicit TQueryParamEditForm(TComponent* owner);

  TListBox* ListBox1;
  TComboBox* DatatypeCombobox;
  TRadioButton* ValueRadioButton;
  TRadioButton* AskRadioButton;
  TRadioButton* AssignRadioButton;
  TComboBox* ValueCombobox;
  TButton* Button2;  // "OK"

  TDataSet* Query = nullptr;
  TqrbaseQueryInterface* Interface = nullptr;

  // Refills the list and shows the first parameter (each activation and after an error box).
  void Refill();
  void ShowParam(int Index);
  void StoreValue();
  void ModeClick(TRadioButton* Button);
  void DatatypeChange();

private:
  String current() const;
  void reportError(const Exception& e);
  bool showing_ = false;
};

// Data type list position <-> field type (position 0 the empty entry, ftUnknown).
TFieldType ParamDataTypeAt(int Position);
int ParamDataTypePosition(TFieldType Type);  // -1 for a type the list does not offer

void EditQueryParams(TComponent* Owner, TDataSet* Query);
