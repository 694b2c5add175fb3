#include "report/runtime/datasetinterfaces.h"

#include <algorithm>
#include <cmath>

#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/forms.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/reportdialog.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/runtime/runtimeloader.h"

QM_DEFINE_CLASS(TqrbaseDatasetInterface) {
  d.Event("AfterDatasetCreated", &TqrbaseDatasetInterface::AfterDatasetCreated);
  d.Event("AfterDatasourceCreated", &TqrbaseDatasetInterface::AfterDatasourceCreated);
  d.Event("OnDatasetEdit", &TqrbaseDatasetInterface::OnDatasetEdit);
  d.Str("MenuTitle", &TqrbaseDatasetInterface::MenuTitle);
}
QM_DEFINE_CLASS(TqrbaseTableInterface) { d.Bool("ReadOnly", &TqrbaseTableInterface::ReadOnly, false); }
QM_DEFINE_CLASS(TqrbaseQueryInterface) {
  d.Bool("UniDirectional", &TqrbaseQueryInterface::UniDirectional, false);
  d.Bool("RequestLive", &TqrbaseQueryInterface::RequestLive, false);
}
QM_DEFINE_CLASS(TTParamQueryInterface) {}
QM_DEFINE_CLASS(TQRDesignBDETableInterface) {
  d.Str("DatabaseName", &TQRDesignBDETableInterface::DatabaseName);
  d.Str("SessionName", &TQRDesignBDETableInterface::SessionName);
  d.Bool("DefaultDatabaseOnly", &TQRDesignBDETableInterface::DefaultDatabaseOnly, false);
}
QM_DEFINE_CLASS(TQRDesignBDEQueryInterface) {
  d.Str("DatabaseName", &TQRDesignBDEQueryInterface::DatabaseName);
  d.Str("SessionName", &TQRDesignBDEQueryInterface::SessionName);
  d.Bool("DefaultDatabaseOnly", &TQRDesignBDEQueryInterface::DefaultDatabaseOnly, false);
}

static TClassRegistration reg{TQRDesignBDETableInterface::StaticClass(), TQRDesignBDEQueryInterface::StaticClass()};

namespace {

std::vector<TqrbaseDatasetInterface*>& registry() {
  static std::vector<TqrbaseDatasetInterface*> r;
  return r;
}

}  // namespace

void RegisterDatasetInterface(TqrbaseDatasetInterface* Interface) {
  if (!Interface) return;
  auto& r = registry();
  if (std::find(r.begin(), r.end(), Interface) != r.end()) return;
  r.push_back(Interface);
  if (TClass c = Interface->DatasetClass()) RegisterClass(c);
  if (TClass c = Interface->DatasourceClass()) RegisterClass(c);
}

void UnregisterDatasetInterface(TqrbaseDatasetInterface* Interface) {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), Interface), r.end());
}

TStrings* DesignerList(const TRuntimeComponentLoader* Editor, TDesignerListKind Kind) {
  const TQRDDesignerLists* lists = Editor ? Editor->DesignerLists() : nullptr;
  if (!lists) return nullptr;
  switch (Kind) {
    case dlFieldLabels: return lists->FieldDisplayLabels();
    case dlIndexLabels: return lists->IndexDisplayLabels();
    case dlDatabaseNames: return lists->AvailableDatabaseNames();
    case dlTableNames: return lists->AvailableTableNames();
  }
  return nullptr;
}

int DatasetInterfaceCount() { return int(registry().size()); }

TqrbaseDatasetInterface* GetDatasetInterface(int Index) {
  return Index >= 0 && Index < DatasetInterfaceCount() ? registry()[Index] : nullptr;
}

TqrbaseDatasetInterface* FindDatasetInterface(TDataSet* Dataset) {
  if (!Dataset) return nullptr;
  for (TqrbaseDatasetInterface* i : registry())
    if (TClass c = i->DatasetClass(); c && Dataset->InheritsFrom(c)) return i;
  return nullptr;
}

TqrbaseQueryInterface* FindQueryInterface(TDataSet* Dataset) {
  return DynamicAs<TqrbaseQueryInterface>(FindDatasetInterface(Dataset));
}

void GetDatasetDisplayText(TDataSet* Dataset, String& Text) {
  if (TqrbaseDatasetInterface* i = FindDatasetInterface(Dataset)) i->GetDisplayText(Dataset, Text);
  else Text = Dataset ? Dataset->Name() : String();
}

void MakeUniqueName(TComponent* Owner, const String& BaseName, bool KeepIfFree, String& Name) {
  GetUniqueComponentName(Owner, BaseName, KeepIfFree, Name);
}

void MakeIdentifier(const String& Text, String& Name) {
  Name.clear();
  for (char ch : Text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') Name += ch;
    else if (ch == ' ') Name += '_';
  }
}

// ---------------------------------------------------------------- base interface

TqrbaseDatasetInterface::TqrbaseDatasetInterface(TComponent* owner) : TComponent(owner) {}

TqrbaseDatasetInterface::~TqrbaseDatasetInterface() { UnregisterDatasetInterface(this); }

void TqrbaseDatasetInterface::AfterConstruction() {
  TComponent::AfterConstruction();
  // The kind's classes are virtual, so registering waits until the object is complete.
  RegisterDatasetInterface(this);
}

TClass TqrbaseDatasetInterface::DatasourceClass() const { return TDataSource::StaticClass(); }

TDataSet* TqrbaseDatasetInterface::CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) {
  if (!Editor) throw Exception("RuntimeEditor not assigned!");
  TClass cls = DatasetClass();
  // Checked before creating, so nothing of another kind is left with the owner.
  if (!cls || !cls->InheritsFrom(TDataSet::StaticClass()))
    throw Exception(Format("Cannot create a dataset of class %s", {cls ? cls->ClassName : String("(none)")}));
  auto* ds = DynamicAs<TDataSet>(CreateInstance(cls, AOwner));
  if (!ds) throw Exception(Format("Cannot create a dataset of class %s", {cls->ClassName}));
  MarkReadingOnly(ds);  // a report's dataset, as if read from its file
  if (AfterDatasetCreated) AfterDatasetCreated(ds);
  return ds;
}

TDataSource* TqrbaseDatasetInterface::CreateDatasource(TDataSet* Dataset) {
  auto* src = DynamicAs<TDataSource>(CreateInstance(DatasourceClass(), Dataset ? Dataset->Owner() : nullptr));
  if (!src) return nullptr;
  src->SetDataSet(Dataset);
  if (AfterDatasourceCreated) AfterDatasourceCreated(src);
  return src;
}

bool TqrbaseDatasetInterface::EditDataset(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly,
                                          TRuntimeComponentLoader* Editor) {
  if (!Editor) throw Exception("RuntimeEditor not assigned!");
  if (!Dataset) return false;
  auto nameIt = [&] {
    String n;
    MakeUniqueName(Dataset->Owner(), "Dataset", false, n);
    Dataset->SetName(n);
  };
  if (Dataset->Name().empty()) nameIt();
  String before = Dataset->Name();
  bool result = false;
  if (OnDatasetEdit) OnDatasetEdit(AOwner, Dataset, ReadOnly, result);
  else result = Edit(AOwner, Dataset, ReadOnly, Editor);
  if (result) Editor->MarkModified();
  if (Dataset->Name().empty()) nameIt();
  if (Dataset->Name() != before)
    if (auto* m = DynamicAs<TRuntimeDatamodule>(Dataset->Owner()))
      m->RenameParamPromptDataset(before, Dataset->Name());
  return result;
}

void TqrbaseDatasetInterface::GetDisplayText(TDataSet* Dataset, String& Text) {
  if (!Dataset) {
    Text.clear();
    return;
  }
  bool hasDb = HasProperty(Dataset, "Databasename"), hasTable = HasProperty(Dataset, "Tablename");
  String table;
  GetStringProperty(Dataset, "TableName", table);
  if (hasDb && hasTable) {
    String db;
    GetStringProperty(Dataset, "Databasename", db);
    // A database in a folder (either kind of folder mark) is followed by that mark, an alias by ":".
    const char* mark = db.find('\\') != String::npos ? "\\" : db.find('/') != String::npos ? "/" : ":";
    if (Length(db) > 18) db = Copy(db, 1, 3) + "..." + Copy(db, Length(db) - 11, 12);
    Text = Dataset->Name() + "\t" + db + mark + table;
  } else if (hasTable) {
    Text = Dataset->Name() + "\t" + table;
  } else {
    Text = Dataset->Name();
  }
  if (!Dataset->Active()) Text += " (closed)";
}

void TqrbaseDatasetInterface::GetTableName(TDataSet* Dataset, String& Name) {
  if (Dataset && HasProperty(Dataset, "Tablename")) {
    String t;
    GetStringProperty(Dataset, "Tablename", t);
    MakeIdentifier(ChangeFileExt(t, ""), Name);
  } else {
    MakeIdentifier(MenuTitle, Name);
  }
}

bool TqrbaseDatasetInterface::OpenDataset(TDataSet* Dataset, TRuntimeComponentLoader* Editor) {
  String reason;
  try {
    if (Dataset) Dataset->Open();
    return true;
  } catch (const EAbort&) {
    reason = "It was cancelled.";
  } catch (const Exception& e) {
    reason = e.Message();
  }
  // One box: what failed, then why (the database's error, a Cancel, a value that would not convert).
  String text;
  if (!FindRuntimeMessage(Editor ? Editor->RuntimeMessages() : nullptr, "Error activating query", text))
    text = "Error activating query!";
  MessageDlg(text + "\n" + reason, mtError, TMsgDlgButtons{mbOK}, 0);
  return false;
}

void TqrbaseDatasetInterface::RenameDataset(TDataSet* Dataset, const String& NewName,
                                            TRuntimeComponentLoader* Editor) {
  if (!Dataset) return;
  String name = NewName;
  try {
    if (Trim(name).empty()) {
      String base = "Query";
      if (DynamicAs<TqrbaseTableInterface>(this)) {
        String msg;
        base = Editor && FindRuntimeMessage(Editor->RuntimeMessages(), "DefaultTableName", msg) ? msg : "Table";
      }
      MakeUniqueName(Dataset->Owner(), base, false, name);
    }
    String old = Dataset->Name();
    SetComponentName(Dataset, name);
    if (auto* m = DynamicAs<TRuntimeDatamodule>(Dataset->Owner())) m->RenameExpressionSQL(old, Dataset->Name());
  } catch (...) {
    ShowRuntimeMessage(Editor ? Editor->RuntimeMessages() : nullptr, "RenameError", name);
  }
}

// ---------------------------------------------------------------- kinds

TqrbaseTableInterface::TqrbaseTableInterface(TComponent* owner) : TqrbaseDatasetInterface(owner) {
  MenuTitle = "Table";
}

TDataSet* TqrbaseTableInterface::CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) {
  TDataSet* ds = TqrbaseDatasetInterface::CreateDataset(AOwner, Editor);
  SetBoolProperty(ds, "ReadOnly", ReadOnly);
  return ds;
}

TqrbaseQueryInterface::TqrbaseQueryInterface(TComponent* owner) : TqrbaseDatasetInterface(owner) {
  MenuTitle = "Query";
}

TDataSet* TqrbaseQueryInterface::CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) {
  TDataSet* ds = TqrbaseDatasetInterface::CreateDataset(AOwner, Editor);
  SetBoolProperty(ds, "RequestLive", RequestLive);
  SetBoolProperty(ds, "UniDirectional", UniDirectional);
  return ds;
}

namespace {

TParams* paramsOf(TDataSet* ds) { return DynamicAs<TParams>(GetObjectProperty(ds, "Params")); }

TParam* paramOf(TDataSet* ds, const String& name) {
  TParams* p = paramsOf(ds);
  if (!p) throw EDatabaseError("Parameter '" + name + "' not found");
  return p->ParamByName(name);
}

}  // namespace

int TTParamQueryInterface::GetParamCount(TDataSet* Dataset) {
  TParams* p = paramsOf(Dataset);
  return p ? p->Count() : 0;
}

void TTParamQueryInterface::GetParamName(TDataSet* Dataset, int Index, String& Name) {
  TParams* p = paramsOf(Dataset);
  Name = p && Index >= 0 && Index < p->Count() ? p->Items(Index)->Name : String();
}

void TTParamQueryInterface::GetParamValue(TDataSet* Dataset, const String& Name, Variant& Value) {
  TParam* p = paramOf(Dataset, Name);
  switch (p->DataType) {
    case ftDate: Value = Variant(p->IsNull() ? String() : DateToStr(p->AsDateTime())); break;
    case ftTime: Value = Variant(p->IsNull() ? String() : TimeToStr(p->AsDateTime())); break;
    case ftDateTime: Value = Variant(p->IsNull() ? String() : DateTimeToStr(p->AsDateTime())); break;
    default: Value = p->Value();
  }
}

TFieldType TTParamQueryInterface::GetParamDataType(TDataSet* Dataset, const String& Name) {
  return paramOf(Dataset, Name)->DataType;
}

TParamType TTParamQueryInterface::GetParamType(TDataSet* Dataset, const String& Name) {
  return paramOf(Dataset, Name)->ParamType;
}

void TTParamQueryInterface::SetParamValue(TDataSet* Dataset, const String& Name, const Variant& Value) {
  paramOf(Dataset, Name)->SetValue(Value);
}

void TTParamQueryInterface::SetParamDataType(TDataSet* Dataset, const String& Name, TFieldType DataType) {
  paramOf(Dataset, Name)->DataType = DataType;
}

void TTParamQueryInterface::SetParamType(TDataSet* Dataset, const String& Name, TParamType ParamType) {
  TParam* p = paramOf(Dataset, Name);
  p->ParamType = ParamType;
  // An untyped parameter without a value takes the master's field of its name when it runs.
  if (ParamType == ptUnknown && p->IsNull()) p->Bound = false;
}

TQRDesignBDETableInterface::TQRDesignBDETableInterface(TComponent* owner) : TqrbaseTableInterface(owner) {}

TClass TQRDesignBDETableInterface::DatasetClass() const { return TTable::StaticClass(); }

TDataSet* TQRDesignBDETableInterface::CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) {
  TDataSet* ds = TqrbaseTableInterface::CreateDataset(AOwner, Editor);
  SetStringProperty(ds, "SessionName", SessionName);
  SetStringProperty(ds, "DatabaseName", DatabaseName);
  return ds;
}

bool TQRDesignBDETableInterface::Edit(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly,
                                      TRuntimeComponentLoader* Editor) {
  TList sources;
  if (Editor) Editor->GetDataSources(&sources);
  return EditBDETable(AOwner, FindDatasource(Dataset), Dataset ? Dataset->Name() : String(), &sources, ReadOnly,
                      this, Editor);
}

TQRDesignBDEQueryInterface::TQRDesignBDEQueryInterface(TComponent* owner) : TTParamQueryInterface(owner) {}

TClass TQRDesignBDEQueryInterface::DatasetClass() const { return TQuery::StaticClass(); }

TDataSet* TQRDesignBDEQueryInterface::CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) {
  TDataSet* ds = TTParamQueryInterface::CreateDataset(AOwner, Editor);
  SetStringProperty(ds, "SessionName", SessionName);
  SetStringProperty(ds, "DatabaseName", DatabaseName);
  return ds;
}

bool TQRDesignBDEQueryInterface::Edit(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly,
                                      TRuntimeComponentLoader* Editor) {
  return EditBDEQuery(AOwner, String(), FindDatasource(Dataset), ReadOnly, this, Editor);
}
