#pragma once
// Picking a database and a table: the lists the table and query editors fill, and the "Open
// table" dialog, which browses an alias or a folder. A folder stands for its database (see the
// dataset layer), whose tables it lists as files "Name.DB".

#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

class TSession;

// Dest := the tables of DBName ("Name.DB", no system tables) in Session (nil: the default),
// narrowed to AvailableTableNames when that holds names (ignoring case). Errors of the engine
// leave Dest as far as it was filled.
void GetFilteredTableNames(const TStrings* AvailableTableNames, TSession* Session, const String& DBName,
                           TStrings* Dest);
// Items := Current (when given), then, unless DefaultDatabaseOnly, DatabaseNames or else the
// session's database names; each name once, ignoring case. Selected := Current.
void FillDatabaseNames(const TStrings* DatabaseNames, TStrings* Items, const String& Current, TSession* Session,
                       bool DefaultDatabaseOnly, String& Selected);

using GetDatabaseTablesProc = TEvent<const TStrings*, const String&, TStrings*>;

class TDBOpenForm : public TForm {
  QM_CLASS(TDBOpenForm, TForm)
public:
  explicit TDBOpenForm(TComponent* owner);

  String DBOpenFilter() const { return FDBOpenFilter; }
  void SetDBOpenFilter(const String& v);
  GetDatabaseTablesProc OnGetDatabaseTables;

  String InitialDatabase;
  bool DefaultDatabaseOnly = false;
  const TStrings* AvailableTableNames = nullptr;
  String SelectedTable;
  String SelectedDatabase;

  // Call before showing the form modally.
  void Setup(const String& Filter, const TStrings* Aliases, const GetDatabaseTablesProc& OnGetTables);
  // The folder directory mode shows (no trailing separator).
  String Directory() const { return FDirectory; }
  bool DirectoryMode() const { return AliasComboBox->ItemIndex() <= 0; }

  TEdit* FileEdit;
  TListBox* FileListBox;
  TLabel* DirLabel;
  TListBox* DirectoryListBox;  // ".." and the sub-folders
  TComboBox* DriveComboBox;
  TComboBox* FilterComboBox;
  TComboBox* AliasComboBox;
  TButton* OpenButton;
  TButton* CancelButton;

private:
  void SetDirectory(const String& dir);
  void FillDirectories();
  void FillFromDirectory();
  void AliasChange();
  void FileEditEnter();
  void OpenClick(bool fromList);
  String Mask() const;
  String FDBOpenFilter;
  String FDirectory;
  std::vector<String> FMasks;
};

// The open-table dialog of a dataset editor: the "*.DB*" filter over Databases, the interface's
// database and table list (none without an interface). True on OK, with the choice in Database
// and Table.
bool ChooseDatabaseTable(TComponent* Owner, const String& InitialDatabase, bool DefaultDatabaseOnly,
                         const TStrings* AvailableTables, const TStrings* Databases,
                         const GetDatabaseTablesProc& Tables, String& Database, String& Table);
