#include "report/runtime/designerfuncs.h"

#include "platform/core/sysutils.h"
#include "platform/core/threads.h"
#include "platform/forms/forms.h"
#include "report/engine/qrmessages.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/designreport.h"
#include "report/runtime/runtimeloader.h"

const char* const SReportDesignerNotAvailable =
    "The report designer's dialogs are not registered: the program calls RegisterDesignerDialogs() at start-up.";

void RaiseDesignerNotAvailable() { throw EReportDesignerNotAvailable(SReportDesignerNotAvailable); }

void RegisterDesignerFunction(TClass FunctionClass, const String& Name, const String& Description,
                              const String& Vendor, const String& Arguments) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  if (TQRLibraryEntry* e = lib->GetEntry(lib->IndexOf(Name))) {
    e->FunctionClass = FunctionClass;
    return;
  }
  RegisterQRFunction(FunctionClass, Name, Description, Vendor, Arguments);
}

void UnregisterDesignerFunction(const String& Name) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  int i = lib->IndexOf(Name);
  if (i < 0) return;
  delete lib->GetEntry(i);
  lib->Entries->Delete(i);
}

namespace {

bool isWanted(TComponent* c, TClass ClassType, const String& FieldName) {
  if (!c || !c->InheritsFrom(ClassType)) return false;
  if (!FieldName.empty())
    if (auto* ds = DynamicAs<TDataSet>(c); ds && !ds->FindField(FieldName)) return false;
  return true;
}

}  // namespace

TComponent* FindOwnedComponent(TComponent* Owner, const String& Name, TClass ClassType, const String& FieldName) {
  if (!Owner) return nullptr;
  TComponent* c = Owner->FindComponent(Name);
  return isWanted(c, ClassType, FieldName) ? c : nullptr;
}

namespace {

TComponent* findInReport(TDesignQuillReport* r, const String& Name, TClass ClassType, const String& FieldName) {
  if (TComponent* c = FindOwnedComponent(r->Owner(), Name, ClassType, FieldName)) return c;
  if (TRuntimeComponentLoader* l = r->Loader()) {
    if (l->DatamoduleCount() > 0)
      if (TComponent* c = FindOwnedComponent(l->GetDatamodule(0), Name, ClassType, FieldName)) return c;
    if (TComponent* c = FindOwnedComponent(l->DatabaseOwner, Name, ClassType, FieldName)) return c;
  }
  return nullptr;
}

}  // namespace

TDesignQuillReport* RunningDesignReport() {
  if (TCustomQuillRep* run = RunningReport()) return DynamicAs<TDesignQuillReport>(run);
  if (!IsMainThread()) return nullptr;
  const std::vector<TDesignQuillReport*>& prepared = PreparedReports();
  return prepared.empty() ? nullptr : prepared.back();
}

TComponent* FindRunningComponent(const String& Name, TClass ClassType, const String& FieldName) {
  if (TCustomQuillRep* run = RunningReport()) {
    // A run finds what belongs to its own report, never to another run under way meanwhile.
    if (auto* r = DynamicAs<TDesignQuillReport>(run)) {
      if (TComponent* c = findInReport(r, Name, ClassType, FieldName)) return c;
      // Beyond that only the program's datasets taken when the run started: the program's
      // windows and data modules change on the UI thread while a run goes on on its own.
      for (const auto& [name, ref] : r->ProgramDatasets())
        if (SameText(name, Name))
          if (TComponent* c = ref.Get(); isWanted(c, ClassType, FieldName)) return c;
      return nullptr;
    }
    if (TComponent* c = FindOwnedComponent(run->Owner(), Name, ClassType, FieldName)) return c;
  } else if (IsMainThread()) {
    // Outside a run (the expression builder checking an expression) the reports prepared on the
    // UI thread, newest first. A copy: a lookup must not trip over a run that ends meanwhile.
    std::vector<TDesignQuillReport*> prepared = PreparedReports();
    for (auto it = prepared.rbegin(); it != prepared.rend(); ++it)
      if (TComponent* c = findInReport(*it, Name, ClassType, FieldName)) return c;
  }
  // The application's lists are read on the UI thread only.
  if (!Screen || !IsMainThread()) return nullptr;
  for (int i = Screen->DataModuleCount() - 1; i >= 0; --i)
    if (TComponent* c = FindOwnedComponent(Screen->DataModules(i), Name, ClassType, FieldName)) return c;
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (TComponent* c = FindOwnedComponent(Screen->Forms(i), Name, ClassType, FieldName)) return c;
  return nullptr;
}

QM_DEFINE_CLASS(TQREvPageCountFunction) {}

void RegisterPageCountFunction() {
  // The library is left alone once it has the function: a threaded run may be reading it.
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  if (TQRLibraryEntry* e = lib->GetEntry(lib->IndexOf("PAGECOUNT")); e && e->FunctionClass == TQREvPageCountFunction::StaticClass())
    return;
  RegisterDesignerFunction(TQREvPageCountFunction::StaticClass(), "PAGECOUNT",
                           "PAGECOUNT|Returns the total number of pages", "QRD", "7");
}

void TQREvPageCountFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 0) {
    result = TQREvResult::Error("");
    return;
  }
  auto* r = DynamicAs<TEQuillRep>(FindRunningComponent("QuillReport", TEQuillRep::StaticClass(), ""));
  if (!r) {
    result = TQREvResult::Error("");
    return;
  }
  // Only a report prepared automatically has a total; elsewhere the name stays unknown.
  if (auto* d = DynamicAs<TDesignQuillReport>(r); d && !d->PrepareAutomatically) {
    result = TQREvResult::Error(Format(QRMessage(SqrUnknownFunction), {String("PAGECOUNT")}));
    return;
  }
  result = TQREvResult::Int(r->PageTotalDeferred ? TEQuillRep::DeferredPageTotal : r->PreparedPageCount);
}

QM_DEFINE_CLASS(TQREvQueryParamFunction) {}

void TQREvQueryParamFunction::Calculate(TQREvResult& result) {
  const TQREvResult error = TQREvResult::Error("(Error in expression)");
  try {
    if (ArgCount() != 2 || Argument(0).Kind != resString || Argument(1).Kind != resString) {
      result = error;
      return;
    }
    auto* ds = DynamicAs<TDataSet>(FindRunningComponent(Argument(0).StrResult, TDataSet::StaticClass(), ""));
    TqrbaseQueryInterface* qi = ds ? FindQueryInterface(ds) : nullptr;
    if (!qi) {
      result = error;
      return;
    }
    Variant v;
    qi->GetParamValue(ds, Argument(1).StrResult, v);
    result = TQREvResult::Str(v.IsNull() ? String() : v.AsString());
  } catch (...) {
    result = error;
  }
}

bool ContainsDatasetReference(const TStrings* Lines, const String& DatasetName) {
  if (!Lines) return false;
  auto upper = [](String s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
  };
  String text;
  for (int i = 0; i < Lines->Count(); ++i) {
    if (i) text += "\r\n";
    text += (*Lines)[i];
  }
  return upper(text).find("[" + upper(DatasetName) + ".") != String::npos;
}

void RenameDatasetReferences(TStrings* Lines, const String& OldName, const String& NewName) {
  if (!Lines) return;
  const String prefix = "[" + OldName + ".";
  for (int i = 0; i < Lines->Count(); ++i) {
    const String line = (*Lines)[i];
    if (line.compare(0, prefix.size(), prefix) == 0)
      Lines->Put(i, "[" + NewName + "." + line.substr(prefix.size()));
  }
}

// ---------------------------------------------------------------- TQRDatabaseSettings

const TEnumInfo& QRDDatabaseDelimiterTypeEnum() {
  static const TEnumInfo e{"TQRDDatabaseDelimiterType",
                           {"delCustom", "delNoQuotes", "delSingleQuotes", "delDoubleQuotes", "delOracle", "delAccess",
                            "delInterbase"}};
  return e;
}

namespace {
const char* const kPresets[7][9] = {
    {"", "", "", "", "", "", "", "", ""},
    {"", "", "'", "'", "'", "'", "'", "'", "%"},
    {"'", "'", "'", "'", "'", "'", "'", "'", "%"},
    {"\"", "\"", "\"", "\"", "\"", "\"", "\"", "\"", "%"},
    {"\"", "\"", "'", "'", "\"", "\"", "'", "'", "%"},
    {"[", "]", "\"", "\"", "[", "]", "#", "#", "*"},
    {"", "", "'", "'", "", "", "'", "'", "%"},
};
const char* const kNames[9] = {"SQLFieldDelimiterLeft",  "SQLFieldDelimiterRight", "SQLStringDelimiterLeft",
                               "SQLStringDelimiterRight", "SQLTableDelimiterLeft",  "SQLTableDelimiterRight",
                               "SQLDateDelimiterLeft",   "SQLDateDelimiterRight",  "SQLWildcard"};
}  // namespace

template <int I> struct SqlSettingAccess {
  static String get(const TQRDatabaseSettings* s) { return s->Get(I); }
};

QM_DEFINE_CLASS(TQRDatabaseSettings) {
  d.Enum("DelimiterType", &TQRDatabaseSettings::DelimiterType, &TQRDatabaseSettings::SetDelimiterType,
         QRDDatabaseDelimiterTypeEnum());
  auto& info = d.Info();
  for (int i = 0; i < 9; ++i) {
    info.Props.push_back(TPropInfo{});
    TPropInfo& p = info.Props.back();
    p.Name = kNames[i];
    p.Kind = tkString;
    p.GetStr = [i](const TObject* o) { return static_cast<const TQRDatabaseSettings*>(o)->Get(i); };
    p.SetStr = [i](TObject* o, const String& v) { static_cast<TQRDatabaseSettings*>(o)->Set(i, v); };
  }
}

String QuoteSQLName(const String& Name, const String& Left, const String& Right) {
  return Left + (Right.empty() ? Name : StringReplace(Name, Right, Right + Right, rfReplaceAll)) + Right;
}

TQRDatabaseSettings::TQRDatabaseSettings(TComponent* owner) : Owner(owner) { SetDelimiterType(delCustom); }

void TQRDatabaseSettings::SetDelimiterType(TQRDDatabaseDelimiterType v) {
  FType = v;
  if (v != delCustom) {
    for (int i = 0; i < 9; ++i) FStrings[i] = kPresets[v][i];
  } else if (Owner && Owner->Loading()) {
    for (auto& s : FStrings) s.clear();
  }
}

void TQRDatabaseSettings::Set(int i, const String& v) {
  if (i < 0 || i > 8) return;
  if (FType != delCustom && v != kPresets[FType][i]) FType = delCustom;
  FStrings[i] = v;
}

void TQRDatabaseSettings::Assign(TPersistent* src) {
  if (auto* s = DynamicAs<TQRDatabaseSettings>(src)) {
    FType = s->FType;
    for (int i = 0; i < 9; ++i) FStrings[i] = s->FStrings[i];
    return;
  }
  TPersistent::Assign(src);
}

// ---------------------------------------------------------------- dialog entry points

namespace {

TEditBDETableProc& tableEditor() {
  static TEditBDETableProc p;
  return p;
}
TEditBDEQueryProc& queryEditor() {
  static TEditBDEQueryProc p;
  return p;
}

}  // namespace

void SetBDEEditors(TEditBDETableProc Table, TEditBDEQueryProc Query) {
  tableEditor() = std::move(Table);
  queryEditor() = std::move(Query);
}

bool EditBDETable(TComponent* Owner, TDataSource* Source, const String& Caption, TList* DataSources, bool ReadOnly,
                  TQRDesignBDETableInterface* Intf, TRuntimeComponentLoader* Editor) {
  if (!tableEditor()) RaiseDesignerNotAvailable();
  return tableEditor()(Owner, Source, Caption, DataSources, ReadOnly, Intf, Editor);
}
bool EditBDEQuery(TComponent* Owner, const String& Caption, TDataSource* Source, bool ReadOnly,
                  TQRDesignBDEQueryInterface* Intf, TRuntimeComponentLoader* Editor) {
  if (!queryEditor()) RaiseDesignerNotAvailable();
  return queryEditor()(Owner, Caption, Source, ReadOnly, Intf, Editor);
}
