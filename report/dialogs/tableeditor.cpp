#include "report/dialogs/tableeditor.h"

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "platform/data/session.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimeloader.h"
#include "report/dialogs/dbopenform.h"
#include "report/dialogs/formbuild.h"
#include "report/dialogs/queryeditor.h"

QM_DEFINE_CLASS(TDBSetupFieldlistForm) {}
QM_DEFINE_CLASS(TBDETableEditForm) {}

namespace {

const char* const kTempTableName = "_QRDesigner_Temp_Table_";

}  // namespace

std::vector<String> SplitFieldList(const String& List) {
  std::vector<String> out;
  size_t start = 0;
  while (start < List.size()) {
    size_t p = List.find(';', start);
    if (p == String::npos) p = List.size();
    out.push_back(List.substr(start, p - start));
    start = p + 1;
  }
  return out;
}

// ---------------------------------------------------------------- linked fields

TDBSetupFieldlistForm::TDBSetupFieldlistForm(TComponent* owner)
    : TForm(owner), DetailFields(new TStringList()), MasterFields(new TStringList()),
      JoinedFields(new TStringList()) {
  SetName("DBSetupFieldlistForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  SetClientWidth(400);
  SetClientHeight(260);
  AddLabel(this, "Detail Fields", 8, 8, 110);
  DetailFieldEdit = Make<TEdit>(this, "DetailFieldEdit", 8, 26, 150, 24);
  DetailFieldEdit->SetReadOnly(true);
  AddButton = Make<TButton>(this, "AddButton", 166, 26, 68, 24);
  AddButton->SetCaption("Add");
  AddLabel(this, "Master Fields", 242, 8, 110);
  MasterFieldComboBox = Make<TComboBox>(this, "MasterFieldComboBox", 242, 26, 150, 24);
  MasterFieldComboBox->SetStyle(csDropDownList);
  AddLabel(this, "Joined Fields", 8, 60, 110);
  JoinedFieldsListBox = Make<TListBox>(this, "JoinedFieldsListBox", 8, 78, 300, 140);
  ClearButton = Make<TButton>(this, "ClearButton", 316, 78, 76, 24);
  ClearButton->SetCaption("Clear");
  OKButton = Make<TButton>(this, "OKButton", 236, 228, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->ModalResult = mrOk;
  OKButton->SetDefault(true);
  CancelButton = Make<TButton>(this, "CancelButton", 317, 228, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;
  AddButton->OnClick = [this](TObject*) { AddClick(); };
  ClearButton->OnClick = [this](TObject*) { ClearClick(); };
}

TDBSetupFieldlistForm::~TDBSetupFieldlistForm() {
  delete DetailFields;
  delete MasterFields;
  delete JoinedFields;
}

void TDBSetupFieldlistForm::Setup(const String& Detail, TDataSet* MasterDataset, const String& MasterLink) {
  DetailFields->Clear();
  MasterFields->Clear();
  JoinedFields->Clear();
  if (MasterDataset)
    for (TField* f : MasterDataset->Fields())
      MasterFields->Add(f->DisplayLabel().empty() ? f->FieldName() : f->DisplayLabel());
  for (const String& piece : SplitFieldList(Detail)) DetailFields->Add(piece);
  for (const String& piece : SplitFieldList(MasterLink)) {
    if (JoinedFields->Count() >= DetailFields->Count()) break;
    // A name the master does not have is skipped; the next ones pair on in order.
    const int i = MasterFields->IndexOf(piece);
    if (i >= 0) JoinedFields->Add((*MasterFields)[i]);
  }
  Refresh();
}

void TDBSetupFieldlistForm::Refresh() {
  JoinedFieldsListBox->Items()->Clear();
  for (int i = 0; i < JoinedFields->Count(); ++i)
    JoinedFieldsListBox->Items()->Add((*DetailFields)[i] + " -> " + (*JoinedFields)[i]);
  MasterFieldComboBox->Items()->Clear();
  for (int i = 0; i < MasterFields->Count(); ++i)
    if (JoinedFields->IndexOf((*MasterFields)[i]) < 0) MasterFieldComboBox->Items()->Add((*MasterFields)[i]);
  const bool open = JoinedFields->Count() < DetailFields->Count();
  DetailFieldEdit->SetText(open ? (*DetailFields)[JoinedFields->Count()] : String());
  AddButton->SetEnabled(open && MasterFieldComboBox->Items()->Count() > 0);
  MasterFieldComboBox->SetItemIndex(open && MasterFieldComboBox->Items()->Count() > 0 ? 0 : -1);
  ClearButton->SetEnabled(JoinedFields->Count() > 0);
}

void TDBSetupFieldlistForm::AddClick() {
  const int i = MasterFieldComboBox->ItemIndex();
  if (i < 0 || JoinedFields->Count() >= DetailFields->Count()) return;
  JoinedFields->Add((*MasterFieldComboBox->Items())[i]);
  Refresh();
}

void TDBSetupFieldlistForm::ClearClick() {
  JoinedFields->Clear();
  Refresh();
}

String TDBSetupFieldlistForm::GetMasterFields() const {
  String out;
  for (int i = 0; i < JoinedFields->Count(); ++i) out += (i ? ";" : "") + (*JoinedFields)[i];
  return out;
}

// ---------------------------------------------------------------- table editor

TBDETableEditForm::TBDETableEditForm(TComponent* owner) : TForm(owner), IndexNames(new TStringList()) {
  SetName("BDETableEditForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  SetClientWidth(420);
  SetClientHeight(290);
  AddLabel(this, "Name", 8, 10, 110);
  NameEdit = Make<TEdit>(this, "NameEdit", 120, 8, 200, 24);
  AddLabel(this, "Database", 8, 42, 110);
  DatabaseComboBox = Make<TComboBox>(this, "DatabaseComboBox", 120, 40, 290, 24);
  AddLabel(this, "Table name", 8, 74, 110);
  TableNameComboBox = Make<TComboBox>(this, "TableNameComboBox", 120, 72, 254, 24);
  TableNameComboBox->SetSorted(true);
  SearchTableButton = Make<TButton>(this, "SearchTableButton", 382, 72, 28, 24);
  SearchTableButton->SetCaption("...");
  AddLabel(this, "&Index", 8, 106, 110);
  IndexComboBox = Make<TComboBox>(this, "IndexComboBox", 120, 104, 290, 24);
  IndexComboBox->SetStyle(csDropDownList);
  AddLabel(this, "&Master table", 8, 138, 110);
  MasterComboBox = Make<TComboBox>(this, "MasterComboBox", 120, 136, 290, 24);
  MasterComboBox->SetStyle(csDropDownList);
  AddLabel(this, "&Linked fields", 8, 170, 110);
  LinkEdit = Make<TEdit>(this, "LinkEdit", 120, 168, 254, 24);
  LinkedFieldsButton = Make<TButton>(this, "LinkedFieldsButton", 382, 168, 28, 24);
  LinkedFieldsButton->SetCaption("...");
  AddLabel(this, "&Filter", 8, 202, 110);
  D32FilterEdit = Make<TEdit>(this, "D32FilterEdit", 120, 200, 290, 24);
  OKButton = Make<TButton>(this, "OKButton", 254, 256, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->ModalResult = mrOk;
  OKButton->SetDefault(true);
  CancelButton = Make<TButton>(this, "CancelButton", 335, 256, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;

  DatabaseComboBox->OnExit = [this](TObject*) { DatabaseChange(); };
  TableNameComboBox->OnExit = [this](TObject*) { TableChange(); };
  SearchTableButton->OnClick = [this](TObject*) { SearchTableClick(); };
  LinkedFieldsButton->OnClick = [this](TObject*) { LinkedFieldsClick(); };
}

TBDETableEditForm::~TBDETableEditForm() { delete IndexNames; }

String TBDETableEditForm::Message(const String& Key, const String& Default) const {
  String text;
  const TStrings* messages = Editor ? Editor->RuntimeMessages() : nullptr;
  return FindRuntimeMessage(messages, Key, text) ? text : Default;
}

void TBDETableEditForm::GetTableNames(const TStrings* Available, const String& DBName, TStrings* Dest) {
  GetFilteredTableNames(Available, FindSession(Interface ? Interface->SessionName : String()), DBName, Dest);
}

void TBDETableEditForm::freeTempTable() {
  if (!TempTable) return;
  if (WorkingTable == TempTable) WorkingTable = nullptr;
  // Its fields belong to this form; they go with it rather than piling up.
  while (TempTable->Fields().Count() > 0) TempTable->Fields()[TempTable->Fields().Count() - 1]->Free();
  TempTable->Free();
  TempTable = nullptr;
}

void TBDETableEditForm::DatabaseChange() {
  // A typed name takes the list's form of it (the last entry equal ignoring case).
  const String typed = DatabaseComboBox->Text();
  if (!typed.empty())
    for (int i = 0; i < DatabaseComboBox->Items()->Count(); ++i)
      if (SameText((*DatabaseComboBox->Items())[i], typed)) {
        DatabaseComboBox->SetItemIndex(i);
        DatabaseComboBox->SetText((*DatabaseComboBox->Items())[i]);
      }
  const String db = DatabaseComboBox->Text();
  if (db.empty()) {
    TableNameComboBox->Clear();
    IndexComboBox->Clear();
    IndexNames->Clear();
    return;
  }
  const String table = TableNameComboBox->Text();
  TStringList names;
  GetTableNames(DesignerList(Editor, dlTableNames), db, &names);
  TableNameComboBox->Items()->Assign(&names);
  TableNameComboBox->SetText(table);
  TableChange();
}

void TBDETableEditForm::TableChange() {
  freeTempTable();
  const String db = DatabaseComboBox->Text(), table = TableNameComboBox->Text();
  if (EditedTable && table == EditedTable->TableName() && db == EditedTable->DatabaseName()) {
    WorkingTable = EditedTable;
  } else if (Interface) {
    TempTable = DynamicAs<TTable>(Interface->CreateDataset(this, Editor));
    if (TempTable) {
      TempTable->SetDatabaseName(db);
      TempTable->SetTableName(table);
      if (!table.empty()) {
        try {
          TempTable->FieldDefs().Update();
          CreateDatasetFields(TempTable, DesignerList(Editor, dlFieldLabels));
        } catch (const Exception&) {
          // A table that cannot be read lists no indexes.
        }
      }
      TempTable->SetName(kTempTableName);
    }
    WorkingTable = TempTable;
  }
  try {
    RefillIndexes();
  } catch (const Exception&) {
  }
}

void TBDETableEditForm::RefillIndexes() {
  String remembered = IndexComboBox->Text();
  if (remembered.empty() && WorkingTable) remembered = WorkingTable->IndexName();
  IndexComboBox->Items()->Clear();
  IndexNames->Clear();
  if (WorkingTable && !WorkingTable->TableName().empty()) {
    WorkingTable->IndexDefs().Update();
    TIndexDefs& defs = WorkingTable->IndexDefs();
    for (int i = 0; i < defs.Count(); ++i) {
      const String name = defs.Items(i)->Name;
      String shown = name.empty() ? Message("PRIMARY INDEX", "PRIMARY INDEX")
                                  : (DesignerList(Editor, dlIndexLabels) ? DesignerList(Editor, dlIndexLabels)->Values(name) : String());
      if (shown.empty()) shown = name;
      IndexComboBox->Items()->Add(shown);
      IndexNames->Add(name);
    }
  }
  if (IndexComboBox->Items()->Count() == 0) return;
  IndexComboBox->SetItemIndex(0);
  if (remembered.empty()) return;
  for (int i = 0; i < IndexComboBox->Items()->Count(); ++i)
    if (SameText((*IndexComboBox->Items())[i], remembered)) {
      IndexComboBox->SetItemIndex(i);
      break;
    }
}

void TBDETableEditForm::SearchTableClick() {
  String database, table;
  if (!ChooseDatabaseTable(this, Interface ? Interface->DatabaseName : String(), Interface && Interface->DefaultDatabaseOnly,
                           DesignerList(Editor, dlTableNames), DatabaseComboBox->Items(),
                           GetDatabaseTablesProc([this](const TStrings* available, const String& db, TStrings* dest) {
                             GetTableNames(available, db, dest);
                           }),
                           database, table))
    return;
  DatabaseComboBox->SetText(database);
  DatabaseChange();
  TableNameComboBox->SetText(table);
  // The new table takes effect when the user leaves the box.
  if (TableNameComboBox->Showing()) TableNameComboBox->SetFocus();
}

void TBDETableEditForm::LinkedFieldsClick() {
  const int master = MasterComboBox->ItemIndex(), index = IndexComboBox->ItemIndex();
  if (master <= 0 || index < 0 || index >= IndexNames->Count()) return;
  if (!WorkingTable) WorkingTable = EditedTable;
  if (!WorkingTable) return;
  String fields;
  try {
    WorkingTable->IndexDefs().Update();
    TIndexDefs& defs = WorkingTable->IndexDefs();
    for (int i = 0; i < defs.Count(); ++i)
      if (SameText(defs.Items(i)->Name, (*IndexNames)[index])) {
        fields = defs.Items(i)->Fields;
        break;
      }
  } catch (const Exception&) {
    return;
  }
  auto* source = static_cast<TDataSource*>(MasterComboBox->Items()->Objects(master));
  TDataSet* masterSet = source ? source->DataSet() : nullptr;
  if (!masterSet) return;
  auto* form = new TDBSetupFieldlistForm(this);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "DBSetupFieldListForm");
  form->SetCaption(NameEdit->Text() + " -> " + masterSet->Name());
  String labels;
  FieldNamesToDisplayLabels(WorkingTable, fields, labels);
  form->Setup(labels, masterSet, LinkEdit->Text());
  if (form->ShowModal() == mrOk) LinkEdit->SetText(form->GetMasterFields());
}

bool EditBDETableDialog(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources,
                        bool ReadOnly, TQRDesignBDETableInterface* Interface, TRuntimeComponentLoader* Editor) {
  auto* table = Source ? DynamicAs<TTable>(Source->DataSet()) : nullptr;
  if (!table) throw Exception("The data source has no table to edit");
  auto* form = new TBDETableEditForm(Owner);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, form->Name());
  form->Interface = Interface;
  form->Editor = Editor;
  form->SetCaption(Caption);
  const bool databaseFixed = Interface && Interface->DefaultDatabaseOnly;
  if (!ReadOnly) {
    form->DatabaseComboBox->SetEnabled(!databaseFixed);
    String selected;
    FillDatabaseNames(DesignerList(Editor, dlDatabaseNames), form->DatabaseComboBox->Items(),
                      Interface ? Interface->DatabaseName : String(),
                      FindSession(Interface ? Interface->SessionName : String()), databaseFixed, selected);
    form->DatabaseComboBox->SetText(selected);
  } else {
    DisableFormControls(form);
  }
  if (!table->Active()) {
    // Its data fields follow the table; calculated and lookup fields are the user's and stay.
    try {
      UpdateDatasetFields(table, DesignerList(Editor, dlFieldLabels));
      if (!table->TableName().empty()) table->Open();
    } catch (const Exception&) {
    }
  }
  form->D32FilterEdit->SetText(table->Filter());
  form->EditedTable = table;
  form->NameEdit->SetText(table->Name());
  form->TableNameComboBox->SetText(table->TableName());
  form->DatabaseComboBox->SetText(table->DatabaseName());
  form->DatabaseChange();
  form->TableChange();
  FillDatasourceCombo(form->MasterComboBox, DataSources, form->Message("None", "(NONE)"), table->MasterSource(),
                      Source);
  if (TDataSource* m = table->MasterSource(); m && m->DataSet()) {
    String labels;
    FieldNamesToDisplayLabels(m->DataSet(), table->MasterFields(), labels);
    form->LinkEdit->SetText(labels);
  }

  if (form->ShowModal() != mrOk || ReadOnly) return false;

  // Index and link are set on a closed table; it is opened again at the end.
  table->Close();
  const String tableName = form->TableNameComboBox->Text();
  if (tableName != table->TableName() || form->DatabaseComboBox->Text() != table->DatabaseName()) {
    if (form->DatabaseComboBox->Enabled()) table->SetDatabaseName(form->DatabaseComboBox->Text());
    if (tableName != table->TableName()) {
      table->SetTableName(tableName);
      UpdateDatasetFields(table, DesignerList(Editor, dlFieldLabels));
    }
  }
  const String filter = form->D32FilterEdit->Text();
  table->SetFilter(filter);
  table->SetFiltered(!filter.empty());
  if (Interface && form->NameEdit->Text() != table->Name()) Interface->RenameDataset(table, form->NameEdit->Text(), Editor);
  const int index = form->IndexComboBox->ItemIndex();
  if (index >= 0 && index < form->IndexNames->Count()) table->SetIndexName((*form->IndexNames)[index]);
  table->SetMasterSource(nullptr);
  table->SetMasterFields("");
  const int master = form->MasterComboBox->ItemIndex();
  if (master > 0) {
    try {
      auto* source = static_cast<TDataSource*>(form->MasterComboBox->Items()->Objects(master));
      table->SetMasterSource(source);
      String names;
      DisplayLabelsToFieldNames(source ? source->DataSet() : nullptr, form->LinkEdit->Text(), names);
      table->SetMasterFields(names);
    } catch (const Exception& e) {
      MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    }
  }
  if (!ReadOnly) MarkReadingOnly(table);
  freeForm.Dismiss();
  form->Free();
  if (Interface) Interface->OpenDataset(table, Editor);
  else table->Open();
  return true;
}

void PlugDatasetEditors() {
  SetBDEEditors(
      [](TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources, bool ReadOnly,
         TQRDesignBDETableInterface* Intf, TRuntimeComponentLoader* Editor) {
        return EditBDETableDialog(Owner, Source, Caption, DataSources, ReadOnly, Intf, Editor);
      },
      [](TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly, TQRDesignBDEQueryInterface* Intf,
         TRuntimeComponentLoader* Editor) { return EditBDEQueryDialog(Owner, Caption, Source, ReadOnly, Intf, Editor); });
}
