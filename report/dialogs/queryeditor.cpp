#include "report/dialogs/queryeditor.h"

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "platform/data/session.h"
#include "report/engine/quillrep.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/runtime/runtimeloader.h"
#include "report/dialogs/dbopenform.h"
#include "report/dialogs/formbuild.h"
#include "report/designer/runtimeeditor.h"

QM_DEFINE_CLASS(TBDEQueryEditForm) {}
QM_DEFINE_CLASS(TQueryParamEditForm) {}

namespace {

String messageText(const TStrings* messages, const String& key, const String& fallback) {
  String text;
  return FindRuntimeMessage(messages, key, text) ? text : fallback;
}

}  // namespace

// ---------------------------------------------------------------- query editor

TBDEQueryEditForm::TBDEQueryEditForm(TComponent* owner) : TForm(owner) {
  SetName("BDEQueryEditForm");
  SetCaption("Query");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(460);
  SetClientHeight(400);

  AddLabel(this, "Name:", 8, 10);
  NameEdit = Make<TEdit>(this, "NameEdit", 120, 8, 200, 24);
  AddLabel(this, "&Database/Path:", 8, 40);
  DatabaseComboBox = Make<TComboBox>(this, "DatabaseComboBox", 120, 38, 260, 24);
  BuildButton = Make<TButton>(this, "BuildButton", 386, 38, 28, 24);
  BuildButton->SetCaption("...");
  Button4 = Make<TButton>(this, "Button4", 330, 8, 120, 24);
  Button4->SetCaption("Query Wizard...");
  AddLabel(this, "&SQL statement", 8, 70);
  SQLMemo = Make<TMemo>(this, "SQLMemo", 8, 88, 444, 180);
  SQLMemo->Font()->SetName("Courier New");
  SQLMemo->SetScrollBars(ssBoth);
  SQLMemo->SetWordWrap(false);
  AddLabel(this, "Master:", 8, 280);
  MasterComboBox = Make<TComboBox>(this, "MasterComboBox", 120, 278, 200, 24);
  MasterComboBox->SetStyle(csDropDownList);
  Button1 = Make<TButton>(this, "Button1", 330, 278, 120, 24);
  Button1->SetCaption("&Parameters...");
  AddLabel(this, "&Filter", 8, 312);
  D32FilterEdit = Make<TEdit>(this, "D32FilterEdit", 120, 310, 330, 24);
  OKButton = Make<TButton>(this, "OKButton", 290, 366, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->ModalResult = mrOk;
  OKButton->SetDefault(true);
  CancelButton = Make<TButton>(this, "CancelButton", 375, 366, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;

  qrdQueryWizard1 = new TqrdQueryWizard(this);
  qrdQueryWizard1->SetName("qrdQueryWizard1");
  qrdQueryWizard1->Pages = {qwpTable, qwpSort, qwpFilter, qwpSQL};
  TQRDatabaseSettings* s = qrdQueryWizard1->SQLSettings();
  s->SetDelimiterType(delCustom);
  const char* delimiters[9] = {"\"", "\"", "'", "'", "'", "'", "'", "'", "%"};
  for (int i = 0; i < 9; ++i) s->Set(i, delimiters[i]);
  qrdQueryWizard1->OnGetTableFields = [this](const String& table, TqrdQueryWizardFields* list) {
    GetTableFields(table, list);
  };

  BuildButton->OnClick = [this](TObject*) { BuildButtonClick(); };
  Button4->OnClick = [this](TObject*) { WizardButtonClick(); };
  Button1->OnClick = [this](TObject*) { ParamsButtonClick(); };
  // The statement is checked before the dialog closes, so a refused one stays to be corrected.
  OKButton->OnClick = [this](TObject*) {
    if (!CheckMemoSQL()) SetModalResult(mrNone);
  };
}

String TBDEQueryEditForm::Message(const String& Key, const String& Default) const {
  return messageText(Editor ? Editor->RuntimeMessages() : nullptr, Key, Default);
}

bool TBDEQueryEditForm::CheckMemoSQL() {
  return CheckSelectSQL(SQLMemo->Lines(), Message("Error activating query", "Error activating query!"));
}

void TBDEQueryEditForm::GetTableNames(const TStrings* Available, const String& DBName, TStrings* Dest) {
  GetFilteredTableNames(Available, FindSession(Interface ? Interface->SessionName : String()), DBName, Dest);
}

void TBDEQueryEditForm::BuildButtonClick() {
  String database, table;
  if (!ChooseDatabaseTable(this, Interface ? Interface->DatabaseName : String(), Interface && Interface->DefaultDatabaseOnly,
                           DesignerList(Editor, dlTableNames), DatabaseComboBox->Items(),
                           GetDatabaseTablesProc([this](const TStrings* available, const String& db, TStrings* dest) {
                             GetTableNames(available, db, dest);
                           }),
                           database, table))
    return;
  DatabaseComboBox->SetText(database);
  // Quoted, since a bare "Name.DB" would read as a schema and a table.
  SQLMemo->SetText("select * from " + qrdQueryWizard1->SQLSettings()->QuotedTable(table));
}

void TBDEQueryEditForm::WizardButtonClick() {
  TStringList tables;
  const String database = DatabaseComboBox->Text();
  GetTableNames(DesignerList(Editor, dlTableNames), database, &tables);
  qrdQueryWizard1->SetAvailableTables(&tables);
  // A machine with no database yet, or a report naming one that is gone, offers no table: the
  // wizard says why and where to choose one.
  qrdQueryWizard1->NoTablesHint =
      database.empty()
          ? String("No database is chosen for this query, so no tables are listed. Choose one in the query's "
                   "Database/Path box, or create the database first.")
          : "The database \"" + database +
                "\" cannot be opened or has no tables, so none are listed. Choose another in the query's "
                "Database/Path box, or create it first.";
  qrdQueryWizard1->SetSQL(SQLMemo->Lines());
  if (qrdQueryWizard1->Execute()) SQLMemo->Lines()->Assign(qrdQueryWizard1->SQL());
}

void TBDEQueryEditForm::GetTableFields(const String& TableName, TqrdQueryWizardFields* FieldList) {
  if (!Interface) return;
  auto* temp = DynamicAs<TQuery>(Interface->CreateDataset(this, Editor));
  if (!temp) return;
  auto freeTemp = ScopeExit([temp] { temp->Free(); });
  MarkReadingOnly(temp);
  temp->SetDatabaseName(DatabaseComboBox->Text());
  temp->SQL()->SetText("select * from " + qrdQueryWizard1->SQLSettings()->QuotedTable(TableName));
  try {
    temp->FieldDefs().Update();
  } catch (const Exception&) {
    // A table that cannot be read offers no fields.
    temp->FieldDefs().Clear();
  }
  AddQueryWizardFields(&temp->FieldDefs(), FieldList);
}

namespace {

// The query's prompt lines ("Query.Param") of its data module.
std::vector<String> promptLines(TQuery* Query) {
  std::vector<String> lines;
  auto* module = DynamicAs<TRuntimeDatamodule>(Query->Owner());
  const String prefix = Query->Name() + ".";
  for (int i = 0; module && i < module->ParamPromptList()->Count(); ++i)
    if (module->ParamPromptList()->Get(i).compare(0, prefix.size(), prefix) == 0)
      lines.push_back(module->ParamPromptList()->Get(i));
  return lines;
}

}  // namespace

void TBDEQueryEditForm::ParamsButtonClick() {
  if (!Query || !CheckMemoSQL()) return;
  // The statement handed over and what the parameter dialog changes stay with the query, also
  // when this editor is then cancelled.
  auto* designer = DynamicAs<TRuntimeComponentEditor>(Editor);
  auto keep = [designer](const std::function<void()>& write) {
    if (designer) designer->KeepWrite(write);
    else write();
  };
  keep([query = TFoundAgain<TQuery>(Query), text = SQLMemo->Lines()->Text()] {
    if (TQuery* q = query.Get(); q && q->SQL()->Text() != text) q->SQL()->SetText(text);
  });
  EditQueryParams(this, Query);
  auto params = std::make_shared<TParams>();
  params->Assign(Query->Params());
  keep([query = TFoundAgain<TQuery>(Query), params, prompts = promptLines(Query)] {
    TQuery* q = query.Get();
    if (!q) return;
    q->Params()->Assign(params.get());
    auto* module = DynamicAs<TRuntimeDatamodule>(q->Owner());
    if (!module || promptLines(q) == prompts) return;
    TStrings* list = module->ParamPromptList();
    const String prefix = q->Name() + ".";
    for (int i = list->Count() - 1; i >= 0; --i)
      if (list->Get(i).compare(0, prefix.size(), prefix) == 0) list->Delete(i);
    for (const String& line : prompts) list->Add(line);
  });
}

namespace {

// The database of the report's main dataset, else of its first dataset that has one, else the
// first one offered.
String reportDatabase(TRuntimeComponentLoader* editor, TStrings* offered) {
  std::vector<TDataSet*> datasets;
  if (auto* report = editor ? DynamicAs<TQuillRep>(editor->ParentControl()) : nullptr)
    datasets.push_back(report->DataSet());
  TList sources;
  if (editor) editor->GetDataSources(&sources);
  for (int i = 0; i < sources.Count(); ++i)
    if (auto* src = static_cast<TDataSource*>(sources.Get(i))) datasets.push_back(src->DataSet());
  for (TDataSet* ds : datasets) {
    String name;
    if (ds && HasProperty(ds, "DatabaseName")) GetStringProperty(ds, "DatabaseName", name);
    if (!name.empty()) return name;
  }
  return offered->Count() > 0 ? (*offered)[0] : String();
}

}  // namespace

bool EditBDEQueryDialog(TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly,
                        TQRDesignBDEQueryInterface* Interface, TRuntimeComponentLoader* Editor) {
  auto* query = Source ? DynamicAs<TQuery>(Source->DataSet()) : nullptr;
  if (!query) throw Exception("The data source has no query to edit");
  auto* form = new TBDEQueryEditForm(Owner);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, form->Name());
  form->D32FilterEdit->SetText(query->Filter());
  if (!Caption.empty()) form->SetCaption(Caption);
  form->Interface = Interface;
  form->Editor = Editor;

  String selected;
  FillDatabaseNames(DesignerList(Editor, dlDatabaseNames), form->DatabaseComboBox->Items(),
                    Interface ? Interface->DatabaseName : String(),
                    FindSession(Interface ? Interface->SessionName : String()),
                    Interface && Interface->DefaultDatabaseOnly, selected);
  form->DatabaseComboBox->SetText(selected);
  const bool databaseFixed = Interface && Interface->DefaultDatabaseOnly;
  form->DatabaseComboBox->SetEnabled(!databaseFixed);
  if (databaseFixed) form->BuildButton->SetEnabled(false);

  form->Query = query;
  if (ReadOnly) DisableFormControls(form);
  form->NameEdit->SetText(query->Name());
  TList sources;
  if (Editor) Editor->GetDataSources(&sources);
  FillDatasourceCombo(form->MasterComboBox, &sources, form->Message("None", "(NONE)"), query->DataSource(), Source);
  // A new query has no database yet: it starts on the report's default one, so the wizard and
  // the table list have tables to offer at once.
  if (!query->DatabaseName().empty()) form->DatabaseComboBox->SetText(query->DatabaseName());
  else if (selected.empty()) form->DatabaseComboBox->SetText(reportDatabase(Editor, form->DatabaseComboBox->Items()));
  if (auto* module = DynamicAs<TRuntimeDatamodule>(query->Owner())) {
    String text;
    module->GetExpressionSQL(query, text);
    form->SQLMemo->SetText(text);
  } else {
    form->SQLMemo->Lines()->Assign(query->SQL());
  }

  // Read-only leaves only Cancel; nothing is written whatever closed the dialog.
  if (form->ShowModal() != mrOk || ReadOnly) return false;

  query->Close();
  const String filter = form->D32FilterEdit->Text();
  query->SetFilter(filter);
  query->SetFiltered(!filter.empty());
  if (Editor) Editor->MarkModified();
  if (form->NameEdit->Text() != query->Name()) {
    if (Interface) Interface->RenameDataset(query, form->NameEdit->Text(), Editor);
  }
  const int master = form->MasterComboBox->ItemIndex();
  query->SetDataSource(master > 0 ? static_cast<TDataSource*>(form->MasterComboBox->Items()->Objects(master))
                                  : nullptr);
  query->SetDatabaseName(form->DatabaseComboBox->Text());
  // The OK button refused anything but a SELECT, so the statement is taken as it stands.
  if (form->SQLMemo->Lines()->Text() != query->SQL()->Text()) query->SQL()->Assign(form->SQLMemo->Lines());
  if (Editor) Editor->QueryEdited(query);
  // Whatever the user typed runs only as a read-only statement.
  MarkReadingOnly(query);
  UpdateDatasetFields(query, DesignerList(Editor, dlFieldLabels));
  if (Interface) Interface->OpenDataset(query, Editor);
  else query->Open();
  return true;
}

// ---------------------------------------------------------------- parameter editor

namespace {

const TFieldType kParamTypes[12] = {ftUnknown, ftBCD,     ftBoolean, ftCurrency, ftDate,   ftDateTime,
                                    ftInteger, ftFloat,   ftSmallint, ftString,  ftTime,   ftWord};
const char* const kParamTypeNames[12] = {"",        "BCD",   "Boolean",  "Currency", "Date", "DateTime",
                                         "Integer", "Float", "Smallint", "String",   "Time", "Word"};

}  // namespace

TFieldType ParamDataTypeAt(int Position) {
  return Position >= 0 && Position < 12 ? kParamTypes[Position] : ftUnknown;
}

int ParamDataTypePosition(TFieldType Type) {
  for (int i = 0; i < 12; ++i)
    if (kParamTypes[i] == Type) return i;
  return -1;
}

TQueryParamEditForm::TQueryParamEditForm(TComponent* owner) : TForm(owner) {
  SetName("QueryParamEditForm");
  SetCaption("Parameters");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  SetClientWidth(420);
  SetClientHeight(240);

  ListBox1 = Make<TListBox>(this, "ListBox1", 8, 8, 150, 224);
  AddLabel(this, "Datatype", 170, 8);
  DatatypeCombobox = Make<TComboBox>(this, "DatatypeCombobox", 170, 26, 240, 24);
  DatatypeCombobox->SetStyle(csDropDownList);
  for (const char* name : kParamTypeNames) DatatypeCombobox->Items()->Add(name);
  ValueRadioButton = Make<TRadioButton>(this, "ValueRadioButton", 170, 60, 240, 20);
  ValueRadioButton->SetCaption("Value:");
  ValueRadioButton->SetChecked(true);
  ValueCombobox = Make<TComboBox>(this, "ValueCombobox", 186, 82, 224, 24);
  ValueCombobox->Items()->Add("(Null)");
  ValueCombobox->SetText("(Null)");
  AskRadioButton = Make<TRadioButton>(this, "AskRadioButton", 170, 116, 240, 20);
  AskRadioButton->SetCaption("Ask for value before printing");
  AssignRadioButton = Make<TRadioButton>(this, "AssignRadioButton", 170, 140, 240, 20);
  AssignRadioButton->SetCaption("Assign value from master dataset");
  Button2 = Make<TButton>(this, "Button2", 335, 207, 75, 25);
  Button2->SetCaption("OK");
  Button2->SetDefault(true);
  Button2->ModalResult = mrOk;

  OnActivate = [this](TObject*) { Refill(); };
  OnShow = [this](TObject*) { Refill(); };
  ListBox1->OnClick = [this](TObject*) { ShowParam(ListBox1->ItemIndex()); };
  DatatypeCombobox->OnChange = [this](TObject*) { DatatypeChange(); };
  ValueCombobox->OnExit = [this](TObject*) { StoreValue(); };
  for (TRadioButton* b : {ValueRadioButton, AskRadioButton, AssignRadioButton})
    b->OnClick = [this, b](TObject*) { ModeClick(b); };
  Button2->OnClick = [this](TObject*) {
    if (ValueCombobox->Enabled()) StoreValue();
  };
}

String TQueryParamEditForm::current() const {
  const int i = ListBox1->ItemIndex();
  return i >= 0 && i < ListBox1->Items()->Count() ? (*ListBox1->Items())[i] : String();
}

void TQueryParamEditForm::reportError(const Exception& e) {
  MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
  // The box took the activation; coming back refills the dialog.
  Refill();
}

void TQueryParamEditForm::Refill() {
  if (!Query || !Interface) return;
  TValueRollback<bool> quiet(showing_, true);
  ListBox1->Items()->Clear();
  const int n = Interface->GetParamCount(Query);
  for (int i = 0; i < n; ++i) {
    String name;
    Interface->GetParamName(Query, i, name);
    ListBox1->Items()->Add(name);
  }
  const bool any = n > 0;
  for (TControl* c : std::initializer_list<TControl*>{DatatypeCombobox, ValueCombobox, ValueRadioButton,
                                                      AskRadioButton, AssignRadioButton, ListBox1})
    c->SetEnabled(any);
  if (!any) return;
  ListBox1->SetItemIndex(0);
  ShowParam(0);
}

void TQueryParamEditForm::ShowParam(int Index) {
  if (!Query || !Interface || Index < 0 || Index >= ListBox1->Items()->Count()) return;
  TValueRollback<bool> quiet(showing_, true);
  const String name = (*ListBox1->Items())[Index];
  try {
    const int pos = ParamDataTypePosition(Interface->GetParamDataType(Query, name));
    if (pos >= 0) DatatypeCombobox->SetItemIndex(pos);
    ValueCombobox->SetText("");
    ValueCombobox->SetEnabled(false);
    auto* module = DynamicAs<TRuntimeDatamodule>(Query->Owner());
    if (module && module->IsParamPrompted(Query, name)) {
      AskRadioButton->SetChecked(true);
    } else if (Interface->GetParamType(Query, name) == ptUnknown) {
      AssignRadioButton->SetChecked(true);
    } else {
      ValueRadioButton->SetChecked(true);
      ValueCombobox->SetEnabled(true);
      Variant v;
      Interface->GetParamValue(Query, name, v);
      if (v.IsNull()) {
        ValueCombobox->SetItemIndex(0);
        ValueCombobox->SetText((*ValueCombobox->Items())[0]);
      } else {
        ValueCombobox->SetText(v.AsString());
      }
    }
  } catch (const Exception& e) {
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
  }
}

void TQueryParamEditForm::StoreValue() {
  const String name = current();
  if (showing_ || name.empty() || !Query || !Interface) return;
  try {
    const String text = ValueCombobox->Text();
    if (text == (*ValueCombobox->Items())[0]) Interface->SetParamValue(Query, name, Variant::MakeNull());
    else Interface->SetParamValue(Query, name, Variant(text));
  } catch (const Exception& e) {
    reportError(e);
  }
}

void TQueryParamEditForm::ModeClick(TRadioButton* Button) {
  // Selecting a button while a parameter is shown is no choice of the user's.
  const String name = current();
  if (showing_ || name.empty() || !Query || !Interface) return;
  auto* module = DynamicAs<TRuntimeDatamodule>(Query->Owner());
  try {
    if (Button == ValueRadioButton) {
      ValueCombobox->SetEnabled(true);
      Interface->SetParamType(Query, name, ptInput);
      if (module) module->RemoveParamPrompt(Query, name);
    } else if (Button == AskRadioButton) {
      ValueCombobox->SetText("");
      ValueCombobox->SetEnabled(false);
      if (module) module->AddParamPrompt(Query, name);
      Interface->SetParamType(Query, name, ptInput);
    } else {
      ValueCombobox->SetText("");
      ValueCombobox->SetEnabled(false);
      Interface->SetParamValue(Query, name, Variant::MakeNull());
      Interface->SetParamType(Query, name, ptUnknown);
      if (module) module->RemoveParamPrompt(Query, name);
    }
  } catch (const Exception& e) {
    reportError(e);
  }
}

void TQueryParamEditForm::DatatypeChange() {
  const String name = current();
  if (showing_ || name.empty() || !Query || !Interface) return;
  try {
    Interface->SetParamDataType(Query, name, ParamDataTypeAt(DatatypeCombobox->ItemIndex()));
  } catch (const Exception& e) {
    reportError(e);
    return;
  }
  if (ValueCombobox->Enabled()) StoreValue();
}

void EditQueryParams(TComponent* Owner, TDataSet* Query) {
  auto* form = new TQueryParamEditForm(Owner);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "DBSetupForm4");
  form->Query = Query;
  form->Interface = FindQueryInterface(Query);
  form->ShowModal();
}

