#pragma once
// The table editor (name, database, table, index, master with its linked fields, filter) and the
// linked-fields dialog, which pairs the fields of the detail's index with master fields. To offer
// another table's indexes the editor reads them through one temporary table at a time.
//
// Lists of fields are ";"-separated and of any length. An error while the master link is set on
// OK is reported, so a lost master/detail link does not go unnoticed.

#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TQRDesignBDETableInterface;
class TRuntimeComponentLoader;

// The pieces of a ";"-separated list; an empty last piece is dropped.
std::vector<String> SplitFieldList(const String& List);

class TDBSetupFieldlistForm : public TForm {
  QM_CLASS(TDBSetupFieldlistForm, TForm)
public:
  explicit TDBSetupFieldlistForm(TComponent* owner);
  ~TDBSetupFieldlistForm() override;

  TComboBox* MasterFieldComboBox;
  TEdit* DetailFieldEdit;
  TButton* AddButton;
  TListBox* JoinedFieldsListBox;
  TButton* ClearButton;
  TButton* OKButton;
  TButton* CancelButton;

  // DetailFields: the detail index's field labels in order; MasterLink: master labels joined so far.
  void Setup(const String& DetailFields, TDataSet* MasterDataset, const String& MasterLink);
  // The joined master labels joined by ";" (no trailing one).
  String GetMasterFields() const;
  void Refresh();
  void AddClick();
  void ClearClick();

  TStringList* DetailFields;
  TStringList* MasterFields;
  TStringList* JoinedFields;
};

class TBDETableEditForm : public TForm {
  QM_CLASS(TBDETableEditForm, TForm)
public:
  explicit TBDETableEditForm(TComponent* owner);
  ~TBDETableEditForm() override;

  TEdit* NameEdit;
  TComboBox* DatabaseComboBox;
  TComboBox* TableNameComboBox;
  TButton* SearchTableButton;
  TComboBox* IndexComboBox;
  TComboBox* MasterComboBox;
  TEdit* LinkEdit;
  TButton* LinkedFieldsButton;
  TEdit* D32FilterEdit;
  TButton* OKButton;
  TButton* CancelButton;

  TQRDesignBDETableInterface* Interface = nullptr;
  TRuntimeComponentLoader* Editor = nullptr;
  TTable* EditedTable = nullptr;
  // The edited table, or the temporary one whose indexes the index box lists.
  TTable* WorkingTable = nullptr;
  TTable* TempTable = nullptr;
  // Line i names the index whose display text is entry i of the index box.
  TStringList* IndexNames;

  void DatabaseChange();
  void TableChange();
  void RefillIndexes();
  void SearchTableClick();
  void LinkedFieldsClick();
  void GetTableNames(const TStrings* Available, const String& DBName, TStrings* Dest);
  String Message(const String& Key, const String& Default) const;

private:
  void freeTempTable();
};

bool EditBDETableDialog(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources,
                        bool ReadOnly, TQRDesignBDETableInterface* Interface, TRuntimeComponentLoader* Editor);
