#include "report/runtime/runtimedatamodule.h"

#include "platform/core/variants.h"
#include "report/runtime/datasetinterfaces.h"
#include "report/runtime/propertyaddon.h"
#include "report/runtime/properties.h"

QM_DEFINE_CLASS(TRuntimeDatamodule) {
  d.Event("OnLoaded", &TRuntimeDatamodule::OnLoaded);
  d.Obj<TStrings>("ParamPromptList", &TRuntimeDatamodule::ParamPromptList, &TRuntimeDatamodule::SetParamPromptList)
      .Stored = [](const TObject* o) { return static_cast<const TRuntimeDatamodule*>(o)->ParamPromptList()->Count() > 0; };
  d.Obj<TStrings>("ExpressionSQL", &TRuntimeDatamodule::ExpressionSQL,
                  static_cast<void (TRuntimeDatamodule::*)(TStrings*)>(&TRuntimeDatamodule::SetExpressionSQL))
      .Stored = [](const TObject* o) { return static_cast<const TRuntimeDatamodule*>(o)->ExpressionSQL()->Count() > 0; };
}

TRuntimeDatamodule::TRuntimeDatamodule(TComponent* owner)
    : TDataModule(owner), paramPromptList_(new TStringList()), expressionSQL_(new TStringList()) {
  createNew_ = true;  // no layout of its own: it is filled from report files
}

TRuntimeDatamodule::~TRuntimeDatamodule() {
  // Datasets go first, while the lists still exist for their removal.
  DestroyComponents();
  delete paramPromptList_;
  delete expressionSQL_;
}

void TRuntimeDatamodule::AddParamPrompt(TDataSet* DataSet, const String& ParamName) {
  if (!DataSet) return;
  String line = DataSet->Name() + "." + ParamName;
  for (int i = 0; i < paramPromptList_->Count(); ++i)
    if (paramPromptList_->Get(i) == line) return;
  paramPromptList_->Add(line);
}

void TRuntimeDatamodule::RemoveParamPrompt(TDataSet* DataSet, const String& ParamName) {
  if (!DataSet) return;
  String line = DataSet->Name() + "." + ParamName;
  for (int i = paramPromptList_->Count() - 1; i >= 0; --i)
    if (paramPromptList_->Get(i) == line) paramPromptList_->Delete(i);
}

bool TRuntimeDatamodule::IsParamPrompted(TDataSet* DataSet, const String& ParamName) const {
  if (!DataSet) return false;
  String line = DataSet->Name() + "." + ParamName;
  for (int i = 0; i < paramPromptList_->Count(); ++i)
    if (paramPromptList_->Get(i) == line) return true;
  return false;
}

void TRuntimeDatamodule::RenameParamPromptDataset(const String& OldName, const String& NewName) {
  String prefix = OldName + ".";
  for (int i = 0; i < paramPromptList_->Count(); ++i) {
    String line = paramPromptList_->Get(i);
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    String rest = line.substr(OldName.size());
    paramPromptList_->Put(i, NewName + Copy(rest, 1, 255));
  }
}

void TRuntimeDatamodule::RemoveInvalidParamPrompts() {
  for (int i = paramPromptList_->Count() - 1; i >= 0; --i) {
    String line = paramPromptList_->Get(i);
    size_t dot = line.find('.');
    String dsName = line.substr(0, dot);
    auto* ds = DynamicAs<TDataSet>(FindComponent(dsName));
    TqrbaseQueryInterface* qi = ds ? FindQueryInterface(ds) : nullptr;
    if (!qi || dot == String::npos) {
      paramPromptList_->Delete(i);
      continue;
    }
    try {
      Variant v;
      qi->GetParamValue(ds, line.substr(dot + 1), v);
    } catch (...) {
      paramPromptList_->Delete(i);
    }
  }
}

void TRuntimeDatamodule::GetExpressionSQL(TDataSet* DataSet, String& Text) const {
  Text.clear();
  if (!DataSet) return;
  Text = DecodeAddonLineBreaks(expressionSQL_->Values(DataSet->Name()));
  // Files of earlier versions also marked the break after the last line.
  if (EndsText("\r\n", Text)) Text.resize(Text.size() - 2);
  if (Text.empty())
    if (auto* sql = DynamicAs<TStrings>(GetObjectProperty(DataSet, "SQL"))) Text = sql->Text();
}

void TRuntimeDatamodule::SetExpressionSQL(TDataSet* DataSet, const TStrings* SQL) {
  if (!DataSet) return;
  String text = SQL ? SQL->Text() : String();
  // Breaks between lines only: the text of a list ends with one after its last line.
  if (EndsText("\r\n", text)) text.resize(text.size() - 2);
  text = StringReplace(text, "\r\n", "\\~n", rfReplaceAll);
  int i = expressionSQL_->IndexOfName(DataSet->Name());
  if (text.empty()) {
    if (i >= 0) expressionSQL_->Delete(i);
    return;
  }
  String line = DataSet->Name() + "=" + text;
  if (i >= 0) expressionSQL_->Put(i, line);
  else expressionSQL_->Add(line);
}

void TRuntimeDatamodule::RenameExpressionSQL(const String& OldName, const String& NewName) {
  if (OldName.empty() || OldName == NewName) return;
  int i = expressionSQL_->IndexOfName(OldName);
  if (i < 0) return;
  String value = expressionSQL_->ValueFromIndex(i);
  if (value.empty()) return;
  expressionSQL_->Put(i, NewName + "=" + value);
}

void TRuntimeDatamodule::Loaded() {
  TDataModule::Loaded();
  if (OnLoaded) OnLoaded(this);
}

void TRuntimeDatamodule::Notification(TComponent* c, TOperation op) {
  TDataModule::Notification(c, op);
  if (op != opRemove || Destroying() || !c || !DynamicAs<TDataSet>(c) || c->Name().empty()) return;
  // Only the removed dataset's own lines go: "Query1." must not take the prompts of "MyQuery1".
  String prefix = c->Name() + ".";
  for (int i = paramPromptList_->Count() - 1; i >= 0; --i)
    if (SameText(paramPromptList_->Get(i).substr(0, prefix.size()), prefix)) paramPromptList_->Delete(i);
  int i = expressionSQL_->IndexOfName(c->Name());
  if (i >= 0) expressionSQL_->Delete(i);
}
