#include "report/runtime/qrdhlpprocs.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "platform/forms/controls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "report/runtime/properties.h"
#include "report/runtime/runtimeloader.h"

// ---------------------------------------------------------------- language files

QM_DEFINE_CLASS(TLanguageIniFile) {
  d.Str("FormName", &TLanguageIniFile::FormName);
  d.Str("IniFileName", &TLanguageIniFile::IniFileName);
}

TSpeedyIniFile*& LanguageIni() {
  static struct Holder {
    TSpeedyIniFile* ini = nullptr;
    ~Holder() { delete ini; }
  } h;
  return h.ini;
}

namespace {

TStringList* newSortedList() {
  auto* l = new TStringList();
  l->SetSorted(true);
  l->Duplicates = dupIgnore;
  return l;
}

// The values are kept as owned string objects on the key lines.
class TIniValue : public TObject {
public:
  explicit TIniValue(String v) : Value(std::move(v)) {}
  String Value;
};

void freeSection(TStringList* keys) {
  for (int i = 0; i < keys->Count(); ++i) delete keys->Objects(i);
  delete keys;
}

}  // namespace

TSpeedyIniFile::TSpeedyIniFile() : Sections(newSortedList()) {}

TSpeedyIniFile::~TSpeedyIniFile() {
  for (int i = 0; i < Sections->Count(); ++i) freeSection(static_cast<TStringList*>(Sections->Objects(i)));
  delete Sections;
}

void TSpeedyIniFile::LoadFromFile(const String& Name) {
  std::ifstream in(NativePath(ResolvePathIgnoringCase(Name)), std::ios::binary);
  if (!in) {
    MessageDlg("File " + Name + " not found!", mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  FileName = Name;
  // Lines before the first section have no window to go to; they are skipped.
  TStringList* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      String name = UpperCase(line.size() >= 2 ? line.substr(1, line.size() - 2) : String());
      int idx;
      if (Sections->Find(name, idx)) {
        current = nullptr;  // a repeated section: the first one's keys stay
        continue;
      }
      current = newSortedList();
      Sections->AddObject(name, current);
      continue;
    }
    if (!current) continue;
    size_t eq = line.find('=');
    String key = eq == std::string::npos ? String() : UpperCase(line.substr(0, eq));
    String value = eq == std::string::npos ? line : line.substr(eq + 1);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    int idx;
    if (current->Find(key, idx)) continue;
    current->AddObject(key, new TIniValue(value));
  }
}

String TSpeedyIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  int s, k;
  if (!Sections->Find(UpperCase(Section), s)) return Default;
  auto* keys = static_cast<TStringList*>(Sections->Objects(s));
  if (!keys->Find(UpperCase(Ident), k)) return Default;
  return static_cast<TIniValue*>(keys->Objects(k))->Value;
}

TLanguageIniFile::TLanguageIniFile(TComponent* owner) : TComponent(owner) {
  FormName = owner ? owner->Name() : String();
}

namespace {

TStrings* stringsProperty(TComponent* c, const char* name) { return DynamicAs<TStrings>(GetObjectProperty(c, name)); }

}  // namespace

void TLanguageIniFile::Translate(TSpeedyIniFile* Ini) {
  const String& S = FormName;
  if (S.empty()) {
    MessageDlg("Property \"FormName\" not set!", mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  if (!Ini) return;
  TComponent* form = Owner();
  if (!form) return;
  auto value = [&](const String& key) { return Ini->ReadString(S, key, String()); };
  if (String v = value(S + ".Caption"); !v.empty()) SetStringProperty(form, "Caption", v);
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    const String& N = c->Name();
    if (N.empty() || c == this) continue;
    if (String v = value(N + ".Caption"); !v.empty()) SetStringProperty(c, "Caption", v);
    if (String v = value(N + ".Hint"); !v.empty()) SetStringProperty(c, "Hint", v);
    auto replaceLines = [&](TStrings* list) {
      if (!list || list->Count() == 0) return;
      for (int j = 1; j <= list->Count(); ++j)
        if (String v = value(N + ".Item" + IntToStr(j)); !v.empty()) list->Put(j - 1, v);
    };
    replaceLines(stringsProperty(c, "Items"));
    replaceLines(stringsProperty(c, "Pages"));
    if (TStrings* lines = stringsProperty(c, "Lines"); lines && lines->Count() > 0 && !value(N + ".Item1").empty()) {
      lines->Clear();
      for (int j = 1;; ++j) {
        String v = value(N + ".Item" + IntToStr(j));
        if (v.empty()) break;
        lines->Add(v);
      }
    }
    replaceLines(stringsProperty(c, "RuntimeMessages"));
  }
}

namespace {

String languageFileOf(TComponent* c) {
  auto* l = DynamicAs<TRuntimeComponentLoader>(c);
  return l ? l->LanguageFile : String();
}

// The language file of the loader on Form or on one of its owners, or among their components.
String languageFileFor(TComponent* Form) {
  for (TComponent* c = Form; c; c = c->Owner()) {
    if (String f = languageFileOf(c); !f.empty()) return f;
    for (int i = 0; i < c->ComponentCount(); ++i)
      if (String f = languageFileOf(c->Components(i)); !f.empty()) return f;
  }
  return {};
}

}  // namespace

void ApplyLanguageFile(TComponent* Form, const String& SectionName) {
  const String file = Form ? languageFileFor(Form) : String();
  if (file.empty()) return;
  String section = SectionName.empty() ? Form->Name() : SectionName;
  TSpeedyIniFile*& ini = LanguageIni();
  if (!ini || ini->FileName != file) {
    delete ini;
    ini = new TSpeedyIniFile();
    ini->LoadFromFile(file);
  }
  std::unique_ptr<TLanguageIniFile> lang(new TLanguageIniFile(Form));
  lang->FormName = section;
  lang->Translate(ini);
}

bool FindRuntimeMessage(const TStrings* Messages, const String& Key, String& Text) {
  if (!Messages) return false;
  int i = Messages->IndexOfName(Key);
  if (i < 0) return false;
  Text = Messages->ValueFromIndex(i);
  return true;
}

String GetRuntimeMessage(const TStrings* Messages, const String& Key) {
  String text;
  if (!FindRuntimeMessage(Messages, Key, text)) return "[" + Key + "]";
  return text;
}

String FillMessageArg(const String& Text, const String& Arg) {
  size_t p = Text.find("%s");
  if (p == String::npos) return Text;
  return Text.substr(0, p) + Arg + Text.substr(p + 2);
}

void ShowRuntimeMessage(const TStrings* Messages, const String& Key, const String& Arg) {
  String text;
  if (!FindRuntimeMessage(Messages, Key, text)) text = "Unknown Error [" + Key + "]";
  else if (!Arg.empty()) text = FillMessageArg(text, Arg);
  MessageDlg(text, mtError, TMsgDlgButtons{mbOK}, 0);
}

// ---------------------------------------------------------------- shared utilities

namespace {

String withoutTrailingDigits(const String& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] >= '0' && s[n - 1] <= '9') --n;
  return s.substr(0, n);
}

}  // namespace

void GetUniqueComponentName(TComponent* Owner, const String& BaseName, bool TryBaseNameFirst, String& Name) {
  if (TryBaseNameFirst && (!Owner || !Owner->FindComponent(BaseName))) {
    Name = BaseName;
    return;
  }
  String base = withoutTrailingDigits(BaseName);
  for (int i = 1;; ++i) {
    Name = base + IntToStr(i);
    if (!Owner || !Owner->FindComponent(Name)) return;
  }
}

void SetComponentName(TComponent* Component, const String& NewName) {
  if (!Component) return;
  String old = Component->Name();
  String name = NewName;
  while (!name.empty() && name[0] == '_') name.erase(0, 1);
  if (name.empty()) return;  // nothing left: the old name stays
  try {
    Component->SetName(name);
  } catch (...) {
    if (Component->Name() != old) Component->SetName(old);
    throw;
  }
}

bool StringListContains(const TStrings* List, const String& S) {
  if (!List) return false;
  String u = UpperCase(S);
  for (int i = 0; i < List->Count(); ++i)
    if (UpperCase(List->Get(i)) == u) return true;
  return false;
}

void DisableFormControls(TComponent* Form) {
  if (!Form) return;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* c = DynamicAs<TControl>(Form->Components(i));
    if (!c || DynamicAs<TCustomPanel>(c)) continue;
    if (auto* b = DynamicAs<TButton>(c); b && b->ModalResult == mrCancel) continue;
    c->SetEnabled(false);
  }
}

bool CheckSelectSQL(const TStrings* SQL, const String& ErrorText) {
  if (!SQL || SQL->Count() == 0) return true;
  for (int i = 0; i < SQL->Count(); ++i) {
    String t = Trim(SQL->Get(i));
    if (t.empty()) continue;
    if (UpperCase(t.substr(0, 6)) == "SELECT") return true;
    break;
  }
  MessageDlg(ErrorText, mtError, TMsgDlgButtons{mbOK}, 0);
  return false;
}

TDataSource* FindDatasource(TDataSet* DataSet) {
  if (!DataSet || !DataSet->Owner()) return nullptr;
  TComponent* o = DataSet->Owner();
  for (int i = 0; i < o->ComponentCount(); ++i)
    if (auto* ds = DynamicAs<TDataSource>(o->Components(i)); ds && ds->DataSet() == DataSet) return ds;
  return nullptr;
}

void FillDatasourceCombo(TCustomComboBox* Combo, TList* DataSources, const String& FirstItem, TDataSource* Selected,
                         TDataSource* Excluded) {
  if (!Combo) return;
  TStrings* items = Combo->Items();
  items->Clear();
  items->Add(FirstItem);
  int sel = 0;
  if (DataSources)
    for (int i = 0; i < DataSources->Count(); ++i) {
      auto* ds = static_cast<TDataSource*>(DataSources->Get(i));
      if (!ds || ds == Excluded) continue;
      int idx = items->AddObject(ds->DataSet() ? ds->DataSet()->Name() : String(), ds);
      if (ds == Selected) sel = idx;
    }
  Combo->SetItemIndex(sel);
}

void FieldNameToDisplayLabel(TDataSet* DataSet, const String& FieldName, String& DisplayLabel) {
  TField* f = DataSet ? DataSet->FindField(FieldName) : nullptr;
  DisplayLabel = f ? f->DisplayLabel() : FieldName;
}

void DisplayLabelToFieldName(TDataSet* DataSet, const String& DisplayLabel, String& FieldName) {
  // The last field of that label wins, as the lists were written.
  FieldName = DisplayLabel;
  if (DataSet)
    for (TField* f : DataSet->Fields())
      if (f->DisplayLabel() == DisplayLabel) FieldName = f->FieldName();
}

namespace {

String mapItems(TDataSet* ds, const String& list, void (*fn)(TDataSet*, const String&, String&)) {
  String out;
  size_t start = 0;
  bool first = true;
  while (start <= list.size()) {
    size_t p = list.find(';', start);
    String item = list.substr(start, p == String::npos ? String::npos : p - start);
    if (p == String::npos && item.empty() && !first) break;
    if (!(p == String::npos && item.empty() && first && list.empty())) {
      String mapped;
      fn(ds, item, mapped);
      if (!first) out += ";";
      out += mapped;
      first = false;
    }
    if (p == String::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace

void FieldNamesToDisplayLabels(TDataSet* DataSet, const String& Names, String& Labels) {
  Labels = mapItems(DataSet, Names, &FieldNameToDisplayLabel);
}

void DisplayLabelsToFieldNames(TDataSet* DataSet, const String& Labels, String& Names) {
  Names = mapItems(DataSet, Labels, &DisplayLabelToFieldName);
}

namespace {

// A field of the definition, owned by the dataset's owner and joined to the dataset.
TField* newDataField(TDataSet* DataSet, TFieldDef* def) {
  TField* f = def->CreateField(DataSet->Owner());
  auto freeOnFailure = ScopeFail([f] { f->Free(); });
  f->SetDataSet(DataSet);
  return f;
}

}  // namespace

void CreateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels) {
  if (!DataSet) return;
  TFieldDefs& defs = DataSet->FieldDefs();
  String table;
  GetStringProperty(DataSet, "TableName", table);
  for (int i = 0; i < defs.Count(); ++i) {
    auto* def = static_cast<TFieldDef*>(defs.Items(i));
    TField* f = DataSet->FindField(def->Name);
    if (!f) f = newDataField(DataSet, def);
    if (!DisplayLabels) continue;
    String label = DisplayLabels->Values(def->Name);
    if (label.empty() && !table.empty()) label = DisplayLabels->Values("\"" + table + "\"." + def->Name);
    if (!label.empty()) f->SetDisplayLabel(label);
  }
}

void RecreateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels) {
  if (!DataSet) return;
  // The old fields are taken off, not freed, until the new ones stand: a failure gives them back
  // (calculated and lookup fields included) and reaches the caller.
  TFields& fields = DataSet->Fields();
  std::vector<TField*> original, detached;
  for (int i = 0; i < fields.Count(); ++i) original.push_back(fields[i]);
  try {
    while (fields.Count() > 0) {
      TField* f = fields[fields.Count() - 1];
      f->SetDataSet(nullptr);
      detached.push_back(f);
    }
    CreateDatasetFields(DataSet, DisplayLabels);
  } catch (...) {
    for (int i = fields.Count() - 1; i >= 0; --i)
      if (std::find(original.begin(), original.end(), fields[i]) == original.end()) fields[i]->Free();
    for (auto it = detached.rbegin(); it != detached.rend(); ++it) (*it)->SetDataSet(DataSet);
    throw;
  }
  for (TField* f : detached) f->Free();
}

void UpdateDatasetFields(TDataSet* DataSet, const TStrings* DisplayLabels) {
  if (!DataSet) return;
  try {
    DataSet->FieldDefs().Update();
    for (int i = DataSet->Fields().Count() - 1; i >= 0; --i) {
      TField* f = DataSet->Fields()[i];
      if (f->FieldKind() == fkData && DataSet->FieldDefs().IndexOf(f->FieldName()) < 0) f->Free();
    }
    CreateDatasetFields(DataSet, DisplayLabels);
  } catch (...) {
    RecreateDatasetFields(DataSet, DisplayLabels);
  }
}

void SaveFieldProperties(TDataSet* DataSet, TList* List) {
  if (!DataSet || !List) return;
  for (TField* f : DataSet->Fields()) {
    String fmt;
    GetStringProperty(f, "DisplayFormat", fmt);
    List->Add(new TFieldPropClass(DataSet, f->FieldName(), fmt, f->DisplayLabel(),
                                  int16_t(GetOrdProperty(f, "Precision")), f->Visible(), f->Calculated()));
  }
}

void RestoreFieldProperties(TDataSet* DataSet, TList* List) {
  if (!DataSet) return;
  TFieldDefs& defs = DataSet->FieldDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    auto* def = static_cast<TFieldDef*>(defs.Items(i));
    TField* f = DataSet->FindField(def->Name);
    if (!f) f = newDataField(DataSet, def);
    if (!List) continue;
    for (int j = 0; j < List->Count(); ++j) {
      auto* p = static_cast<TFieldPropClass*>(List->Get(j));
      if (!p || p->DataSet != DataSet || p->FieldName != def->Name) continue;
      f->SetDisplayLabel(p->DisplayLabel);
      f->SetVisible(p->Visible);
      SetStringProperty(f, "DisplayFormat", p->DisplayFormat);
      SetOrdProperty(f, "Precision", p->Precision);
      break;
    }
  }
}

TField* CreateCalculatedField(TComponent* Owner, TDataSet* DataSet, const String& FieldName, int16_t Precision,
                              const String& DisplayFormat, const String& DisplayLabel, int16_t Size,
                              TClass FieldClass) {
  if (!DataSet) return nullptr;
  if (TField* f = DataSet->FindField(FieldName)) return f;
  if (!FieldClass || !FieldClass->InheritsFrom(TField::StaticClass())) return nullptr;
  TField* f = nullptr;
  try {
    f = DynamicAs<TField>(CreateInstance(FieldClass, Owner));
    if (!f) return nullptr;
    f->SetFieldName(FieldName);
    f->SetSize(Size);
    f->SetCalculated(true);
    f->SetDataSet(DataSet);
    String name = DataSet->Name() + FieldName;
    if (IsValidIdent(name) && !(Owner && Owner->FindComponent(name))) f->SetName(name);
    f->SetDisplayLabel(DisplayLabel);
    SetStringProperty(f, "DisplayFormat", DisplayFormat);
    SetOrdProperty(f, "Precision", Precision);
  } catch (...) {
    // An open dataset, for one: no half-made field stays behind.
    if (f) f->Free();
    return nullptr;
  }
  return f;
}
