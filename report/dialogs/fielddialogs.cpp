#include "report/dialogs/fielddialogs.h"

#include <algorithm>

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/formbuild.h"

QM_DEFINE_CLASS(TFieldSelectForm) {}
QM_DEFINE_CLASS(TFieldEditForm) {}
QM_DEFINE_CLASS(TCalcFieldEditForm) {}
QM_DEFINE_CLASS(TLookupFieldEditForm) {}
QM_DEFINE_CLASS(TFieldPropertyForm) {}

const char* const FieldTypeNames[FieldTypeCount] = {"StringField", "SmallintField", "IntegerField", "WordField",
                                                    "BooleanField", "FloatField", "CurrencyField", "DateField",
                                                    "TimeField", "BlobField"};

TClass FieldTypeClass(int Index) {
  switch (Index) {
    case 0: return TStringField::StaticClass();
    case 1: return TSmallintField::StaticClass();
    case 2: return TIntegerField::StaticClass();
    case 3: return TWordField::StaticClass();
    case 4: return TBooleanField::StaticClass();
    case 5: return TFloatField::StaticClass();
    case 6: return TCurrencyField::StaticClass();
    case 7: return TDateField::StaticClass();
    case 8: return TTimeField::StaticClass();
    case 9: return TBlobField::StaticClass();
    default: return nullptr;
  }
}

int FieldClassIndex(const TField* Field) {
  if (!Field) return -1;
  // The own class first: a word field is an integer field too, but shows as what it is.
  for (int i = 0; i < FieldTypeCount; ++i)
    if (Field->ClassType() == FieldTypeClass(i)) return i;
  for (int i = 0; i < FieldTypeCount; ++i)
    if (Field->InheritsFrom(FieldTypeClass(i))) return i;
  return -1;
}

namespace {

TLabel* AddLabel(TForm* form, const String& name, const String& text, int l, int t) {
  auto* c = Make<TLabel>(form, name, l, t, 90, 16);
  c->SetCaption(text);
  return c;
}

void AddOkCancel(TForm* form, TButton*& ok, TButton*& cancel, int top) {
  ok = Make<TButton>(form, "OKButton", 150, top, 75, 25);
  ok->SetCaption("OK");
  ok->ModalResult = mrOk;
  ok->SetDefault(true);
  cancel = Make<TButton>(form, "CancelButton", 231, top, 75, 25);
  cancel->SetCaption("Cancel");
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
}

void DigitsOnly(TEdit* edit) {
  edit->OnKeyPress = [](TObject*, char32_t& key) {
    if (!(key >= U'0' && key <= U'9') && key >= 32 && key != 127) key = 0;
  };
}

bool TryNumber(const String& text, int& value) {
  int64_t v = 0;
  if (!TryStrToInt64(Trim(text), v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = int(v);
  return true;
}

bool hasField(TDataSet* ds, const String& name) {
  return ds->FieldDefs().IndexOf(name) >= 0 || ds->FindField(name);
}

// A lookup naming a field that is not there would fail on every row it prints; it is refused now.
void checkLookupFields(TDataSet* ds, TField* f) {
  TDataSet* other = f->LookupDataSet();
  if (other && other->FieldDefs().Count() == 0) other->UpdateFieldDefs();
  auto need = [](TDataSet* d, const String& list) {
    std::vector<String> names;
    size_t start = 0;
    while (start <= list.size()) {
      size_t p = list.find(';', start);
      if (p == String::npos) p = list.size();
      names.push_back(Trim(list.substr(start, p - start)));
      start = p + 1;
    }
    for (const String& n : names)
      if (!d || n.empty() || !hasField(d, n)) throw EDatabaseError("Field '" + n + "' not found");
    return names.size();
  };
  if (need(ds, f->KeyFields) != need(other, f->LookupKeyFields))
    throw EDatabaseError("The key fields and the lookup key fields differ in number");
  need(other, f->LookupResultField);
}

struct SavedFieldProperties {
  TList list;
  ~SavedFieldProperties() {
    for (int i = 0; i < list.Count(); ++i) delete static_cast<TFieldPropClass*>(list.Get(i));
  }
};

}  // namespace

// ---------------------------------------------------------------- chooser and editors

TFieldSelectForm::TFieldSelectForm(TComponent* owner) : TForm(owner) {
  SetName("FieldSelectForm");
  SetCaption("Select a field");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(314);
  SetClientHeight(280);
  ListBox1 = Make<TListBox>(this, "ListBox1", 8, 8, 298, 230);
  ListBox1->SetMultiSelect(true);
  AddOkCancel(this, OKButton, CancelButton, 248);
  ListBox1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
}

TFieldEditForm::TFieldEditForm(TComponent* owner) : TForm(owner) {
  SetName("FieldEditForm");
  SetCaption(" ");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(314);
  SetClientHeight(140);
  AddLabel(this, "LabelLabel", "Label:", 8, 10);
  LabelEdit = Make<TEdit>(this, "LabelEdit", 106, 8, 200, 24);
  FormatLabel = AddLabel(this, "FormatLabel", "Format:", 8, 42);
  FormatEdit = Make<TEdit>(this, "FormatEdit", 106, 40, 200, 24);
  PrecisionLabel = AddLabel(this, "PrecisionLabel", "Precision:", 8, 74);
  PrecisionEdit = Make<TEdit>(this, "PrecisionEdit", 106, 72, 80, 24);
  DigitsOnly(PrecisionEdit);
  AddOkCancel(this, OKButton, CancelButton, 108);
}

void TFieldEditForm::ShowField(TField* Field) {
  LabelEdit->SetText(Field->DisplayLabel());
  const bool hasFormat = HasProperty(Field, "DisplayFormat"), hasPrecision = HasProperty(Field, "Precision");
  String format;
  if (hasFormat) GetStringProperty(Field, "DisplayFormat", format);
  FormatEdit->SetText(format);
  FormatEdit->SetEnabled(hasFormat);
  FormatLabel->SetEnabled(hasFormat);
  PrecisionEdit->SetText(hasPrecision ? IntToStr(GetOrdProperty(Field, "Precision")) : String());
  PrecisionEdit->SetEnabled(hasPrecision);
  PrecisionLabel->SetEnabled(hasPrecision);
}

void TFieldEditForm::WriteField(TField* Field) {
  Field->SetDisplayLabel(LabelEdit->Text());
  if (HasProperty(Field, "DisplayFormat")) SetStringProperty(Field, "DisplayFormat", FormatEdit->Text());
  int precision = 0;
  if (!PrecisionEdit->Text().empty() && HasProperty(Field, "Precision") && TryNumber(PrecisionEdit->Text(), precision))
    SetOrdProperty(Field, "Precision", precision);
}

TCalcFieldEditForm::TCalcFieldEditForm(TComponent* owner) : TFieldEditForm(owner) {
  SetName("CalcFieldEditForm");
  SetCaption("Hardcoded calculated field");
  SetClientHeight(236);
  AddLabel(this, "TypeLabel", "Field type:", 8, 106);
  TypeCombo = Make<TComboBox>(this, "TypeCombo", 106, 104, 200, 24);
  TypeCombo->SetStyle(csDropDownList);
  for (const char* name : FieldTypeNames) TypeCombo->Items()->Add(name);
  AddLabel(this, "SizeLabel", "Size:", 8, 138);
  SizeEdit = Make<TEdit>(this, "SizeEdit", 106, 136, 80, 24);
  DigitsOnly(SizeEdit);
  AddLabel(this, "NameLabel", "Name:", 8, 170);
  NameEdit = Make<TEdit>(this, "NameEdit", 106, 168, 200, 24);
  OKButton->SetTop(204);
  CancelButton->SetTop(204);
  TypeCombo->OnChange = [this](TObject*) { TypeChange(); };
  // A new field's name must be new to its dataset: another field of that name would take the
  // settings meant for the new one.
  OKButton->OnClick = [this](TObject*) {
    if (!NewFieldDataSet) return;
    const String name = Trim(NameEdit->Text());
    String problem;
    if (name.empty()) problem = "Invalid name";
    else if (NewFieldDataSet->FindField(name)) problem = "A field named " + name + " already exists.";
    if (problem.empty()) return;
    MessageDlg(problem, mtError, TMsgDlgButtons{mbOK}, 0);
    SetModalResult(mrNone);
  };
}

void TCalcFieldEditForm::TypeChange() {
  const bool text = TypeCombo->ItemIndex() == 0;
  SizeEdit->SetEnabled(text);
  FormatEdit->SetEnabled(!text);
  PrecisionEdit->SetEnabled(!text);
}

// ---------------------------------------------------------------- lookup editor

TLookupFieldEditForm::TLookupFieldEditForm(TComponent* owner) : TCalcFieldEditForm(owner) {
  SetName("LookupFieldEditForm");
  SetCaption("Lookup field");
  SetClientHeight(364);
  AddLabel(this, "KeyFieldLabel", "Key Field:", 8, 202);
  KeyFieldCombo = Make<TComboBox>(this, "KeyFieldCombo", 106, 200, 200, 24);
  AddLabel(this, "DatasetLabel", "Dataset:", 8, 234);
  DatasetCombo = Make<TComboBox>(this, "DatasetCombo", 106, 232, 200, 24);
  DatasetCombo->SetStyle(csDropDownList);
  AddLabel(this, "LookupKeyLabel", "Lookup Key:", 8, 266);
  LookupKeyCombo = Make<TComboBox>(this, "LookupKeyCombo", 106, 264, 200, 24);
  AddLabel(this, "ResultFieldLabel", "Result field:", 8, 298);
  ResultFieldCombo = Make<TComboBox>(this, "ResultFieldCombo", 106, 296, 200, 24);
  OKButton->SetName("btOK");
  OKButton->ModalResult = mrNone;
  OKButton->SetTop(332);
  CancelButton->SetTop(332);
  OKButton->OnClick = [this](TObject*) { btOKClick(); };
  // The calculated editor's choice of type enables nothing here: a lookup keeps every edit.
  TypeCombo->OnChange = nullptr;
  DatasetCombo->OnChange = [this](TObject*) { DatasetComboChange(); };
  OnShow = [this](TObject*) {
    if (NameEdit->Enabled()) SetActiveControl(NameEdit);
    else if (LabelEdit->Enabled()) SetActiveControl(LabelEdit);
  };
}

void TLookupFieldEditForm::FillLists() {
  TDataSet* ds = FieldList ? FieldList->DataSet : nullptr;
  KeyFieldCombo->Items()->Clear();
  DatasetCombo->Items()->Clear();
  if (!ds) return;
  for (int i = 0; i < ds->FieldDefs().Count(); ++i) KeyFieldCombo->Items()->Add(ds->FieldDefs().Items(i)->Name);
  if (Sources)
    for (int i = 0; i < Sources->Count(); ++i) {
      auto* src = static_cast<TDataSource*>(Sources->Get(i));
      TDataSet* other = src ? src->DataSet() : nullptr;
      if (other && other != ds) DatasetCombo->Items()->AddObject(other->Name(), other);
    }
}

void TLookupFieldEditForm::DatasetComboChange() {
  LookupKeyCombo->Clear();
  ResultFieldCombo->Clear();
  const int i = DatasetCombo->ItemIndex();
  auto* other = i >= 0 ? static_cast<TDataSet*>(DatasetCombo->Items()->Objects(i)) : nullptr;
  if (!other) return;
  try {
    if (other->FieldDefs().Count() == 0) other->UpdateFieldDefs();
  } catch (const Exception&) {
  }
  for (int k = 0; k < other->FieldDefs().Count(); ++k) {
    LookupKeyCombo->Items()->Add(other->FieldDefs().Items(k)->Name);
    ResultFieldCombo->Items()->Add(other->FieldDefs().Items(k)->Name);
  }
}

bool TLookupFieldEditForm::NewField() {
  FillLists();
  for (TEdit* e : {NameEdit, LabelEdit, SizeEdit, FormatEdit, PrecisionEdit}) e->SetText("");
  TypeCombo->SetItemIndex(0);
  TypeCombo->SetEnabled(true);
  return ShowModal() == mrOk;
}

bool TLookupFieldEditForm::EditField() {
  FillLists();
  TField* f = FieldList ? FieldList->SelectedField() : nullptr;
  if (!f) return false;
  NameEdit->SetText(f->FieldName());
  NameEdit->SetEnabled(false);
  ShowField(f);
  SizeEdit->SetText(IntToStr(f->Size()));
  TypeCombo->SetItemIndex(FieldClassIndex(f));
  KeyFieldCombo->SetText(f->KeyFields);
  for (int i = 0; i < DatasetCombo->Items()->Count(); ++i)
    if (DatasetCombo->Items()->Objects(i) == f->LookupDataSet()) {
      DatasetCombo->SetItemIndex(i);
      DatasetComboChange();
      break;
    }
  LookupKeyCombo->SetText(f->LookupKeyFields);
  ResultFieldCombo->SetText(f->LookupResultField);
  TypeCombo->SetEnabled(false);
  return ShowModal() == mrOk;
}

void TLookupFieldEditForm::btOKClick() {
  TDataSet* ds = FieldList ? FieldList->DataSet : nullptr;
  if (!ds) return;
  if (Trim(NameEdit->Text()).empty()) {
    MessageDlg("Invalid name", mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  if (DatasetCombo->Text().empty() || DatasetCombo->ItemIndex() < 0) {
    MessageDlg("Invalid dataset", mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  const bool isNew = TypeCombo->Enabled();
  TField* f = nullptr;
  SavedFieldProperties saved;
  try {
    if (isNew) {
      if (ds->FindField(Trim(NameEdit->Text())))
        throw Exception("A field named " + Trim(NameEdit->Text()) + " already exists.");
      f = DynamicAs<TField>(CreateInstance(FieldTypeClass(std::max(0, TypeCombo->ItemIndex())), ds->Owner()));
      if (!f) throw Exception("Invalid field type");
    } else {
      f = FieldList->SelectedField();
      if (!f) throw Exception("Invalid name");
    }
    SaveFieldProperties(ds, &saved.list);
    ds->Close();
    const String name = Trim(NameEdit->Text());
    if (name != f->FieldName()) f->SetFieldName(name);
    f->SetDisplayLabel(LabelEdit->Text());
    if (HasProperty(f, "DisplayFormat")) SetStringProperty(f, "DisplayFormat", FormatEdit->Text());
    int number = 0;
    if (HasProperty(f, "Precision") && TryNumber(PrecisionEdit->Text(), number)) SetOrdProperty(f, "Precision", number);
    if (DynamicAs<TStringField>(f) && TryNumber(SizeEdit->Text(), number)) f->SetSize(number);
    f->SetLookup(true);
    f->SetLookupDataSet(static_cast<TDataSet*>(DatasetCombo->Items()->Objects(DatasetCombo->ItemIndex())));
    f->KeyFields = KeyFieldCombo->Text();
    f->LookupKeyFields = LookupKeyCombo->Text();
    f->LookupResultField = ResultFieldCombo->Text();
    checkLookupFields(ds, f);
    // Stored with the report under this name; a field name that makes no identifier stays unnamed.
    String component = ds->Name() + f->FieldName();
    TComponent* taken = ds->Owner() ? ds->Owner()->FindComponent(component) : nullptr;
    if (f->Name() != component && IsValidIdent(component) && (!taken || taken == f)) f->SetName(component);
    if (f->DataSet() != ds) f->SetDataSet(ds);
    RestoreFieldProperties(ds, &saved.list);
    ds->Open();
  } catch (const Exception& e) {
    if (isNew && f) f->Free();
    try {
      RestoreFieldProperties(ds, &saved.list);
      // The report still needs its data: the dataset is opened again as it was.
      ds->Open();
    } catch (const Exception&) {
    }
    MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  f->SetVisible(true);
  FieldList->ListBox1->Items()->Clear();
  FieldList->LoadFields(ds);
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- field list

TFieldPropertyForm::TFieldPropertyForm(TComponent* owner) : TForm(owner) {
  SetName("FieldPropertyForm");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  SetClientWidth(330);
  SetClientHeight(300);
  ListBox1 = Make<TqrdListbox>(this, "ListBox1", 8, 8, 180, 284);
  ListBox1->DragMode = dmAutomatic;
  UpSpeedButton = Make<TButton>(this, "UpSpeedButton", 196, 8, 28, 28);
  UpSpeedButton->SetCaption("\u2191");
  DownSpeedButton = Make<TButton>(this, "DownSpeedButton", 196, 40, 28, 28);
  DownSpeedButton->SetCaption("\u2193");
  AddButton = Make<TButton>(this, "AddButton", 232, 8, 90, 25);
  AddButton->SetCaption("&Add");
  DeleteButton = Make<TButton>(this, "DeleteButton", 232, 38, 90, 25);
  DeleteButton->SetCaption("&Delete");
  EditButton = Make<TButton>(this, "EditButton", 232, 68, 90, 25);
  EditButton->SetCaption("&Edit");
  NewLookupButton = Make<TButton>(this, "NewLookupButton", 232, 98, 90, 25);
  NewLookupButton->SetCaption("Add &Lookup");
  NewCalcFieldButton = Make<TButton>(this, "NewCalcFieldButton", 232, 128, 90, 25);
  NewCalcFieldButton->SetCaption("Add &Calculated");
  OKButton = Make<TButton>(this, "OKButton", 232, 267, 90, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);

  AddButton->OnClick = [this](TObject*) { AddButtonClick(); };
  DeleteButton->OnClick = [this](TObject*) { DeleteButtonClick(); };
  EditButton->OnClick = [this](TObject*) { EditButtonClick(); };
  ListBox1->OnDblClick = [this](TObject*) {
    if (EditButton->Enabled()) EditButtonClick();
  };
  NewLookupButton->OnClick = [this](TObject*) { NewLookupButtonClick(); };
  NewCalcFieldButton->OnClick = [this](TObject*) { NewCalcFieldButtonClick(); };
  UpSpeedButton->OnClick = [this](TObject*) { ListBox1->MoveSelectionUp(); };
  DownSpeedButton->OnClick = [this](TObject*) { ListBox1->MoveSelectionDown(); };
  ListBox1->OnDragOver = [this](TObject*, TObject* source, int, int, TDragState, bool& accept) {
    accept = source == ListBox1;
  };
  ListBox1->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
    if (source == ListBox1) DropAt(x, y);
  };
  OKButton->OnClick = [this](TObject*) { OKButtonClick(); };
}

String TFieldPropertyForm::Message(const String& Key, const String& Default) const {
  String text;
  return Designer && FindRuntimeMessage(Designer->RuntimeMessages(), Key, text) ? text : Default;
}

bool TFieldPropertyForm::shown(TField* f) const {
  if (!f->Visible()) return false;
  bool show = true;
  if (Designer && Designer->OnShowDatafield) Designer->OnShowDatafield(f, show);
  return show;
}

void TFieldPropertyForm::UpdateButtons() {
  const int n = ListBox1->Items()->Count();
  AddButton->SetEnabled(!readOnly_ && DataSet && n < DataSet->FieldCount());
  DeleteButton->SetEnabled(!readOnly_ && n >= 1);
}

void TFieldPropertyForm::SetReadOnly(bool Value) {
  readOnly_ = Value;
  for (TButton* b : {EditButton, AddButton, DeleteButton, NewCalcFieldButton, NewLookupButton, UpSpeedButton,
                     DownSpeedButton})
    b->SetEnabled(!Value);
  ListBox1->DragMode = Value ? dmManual : dmAutomatic;
}

void TFieldPropertyForm::LoadFields(TDataSet* Data) {
  DataSet = Data;
  if (!Data) return;
  SetCaption(Data->Name());
  std::vector<String> missing;
  for (int i = 0; i < Data->FieldDefs().Count(); ++i)
    if (!Data->FindField(Data->FieldDefs().Items(i)->Name)) missing.push_back(Data->FieldDefs().Items(i)->Name);
  std::vector<TField*> gone;
  for (TField* f : Data->Fields())
    if (f->FieldKind() == fkData && Data->FieldDefs().IndexOf(f->FieldName()) < 0) gone.push_back(f);
  if (!readOnly_ && (!missing.empty() || !gone.empty())) {
    // A field whose column is gone would keep the dataset from opening, so it goes first.
    Data->Close();
    auto reopen = ScopeExit([Data] { Data->Open(); });
    for (TField* f : gone) f->Free();
    for (const String& name : missing) {
      TFieldDef* def = Data->FieldDefs().Find(name);
      TField* f = def->CreateField(Data->Owner());
      auto freeOnFailure = ScopeFail([f] { f->Free(); });
      f->SetVisible(false);
      f->SetDataSet(Data);
    }
  }
  ListBox1->Items()->Clear();
  for (int i = Data->FieldCount() - 1; i >= 0; --i)
    if (shown(Data->Fields()[i])) ListBox1->Items()->Insert(0, Data->Fields()[i]->FieldName());
  UpdateButtons();
}

TField* TFieldPropertyForm::SelectedField() const {
  const int i = ListBox1->ItemIndex();
  if (!DataSet || i < 0 || i >= ListBox1->Items()->Count()) return nullptr;
  return DataSet->FindField((*ListBox1->Items())[i]);
}

void TFieldPropertyForm::AddButtonClick() {
  if (!DataSet || readOnly_) return;
  auto* form = new TFieldSelectForm(this);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "FieldSelectForm");
  for (TField* f : DataSet->Fields())
    if (!f->Visible()) form->ListBox1->Items()->Add(f->FieldName());
  if (form->ShowModal() != mrOk || form->ListBox1->ItemIndex() < 0) return;
  for (int i = 0; i < form->ListBox1->Items()->Count(); ++i) {
    if (!form->ListBox1->Selected(i)) continue;
    const String name = UpperCase((*form->ListBox1->Items())[i]);
    for (TField* f : DataSet->Fields())
      if (UpperCase(f->FieldName()) == name) {
        f->SetVisible(true);
        ListBox1->Items()->Add(f->FieldName());
      }
  }
  UpdateButtons();
}

void TFieldPropertyForm::DeleteButtonClick() {
  const int i = ListBox1->ItemIndex();
  TField* f = SelectedField();
  if (!f || readOnly_) return;
  if (f->Calculated() || f->Lookup()) f->Free();
  else f->SetVisible(false);
  ListBox1->Items()->Delete(i);
  UpdateButtons();
  const int n = ListBox1->Items()->Count();
  ListBox1->SetItemIndex(i < n ? i : n - 1);
}

void TFieldPropertyForm::EditButtonClick() {
  if (!EditButton->Enabled()) return;
  TField* f = SelectedField();
  if (!f) return;
  if (f->Lookup()) {
    auto* form = new TLookupFieldEditForm(this);
    auto freeForm = ScopeExit([form] { form->Free(); });
    ApplyLanguageFile(form, "LookupFieldEditForm");
    form->FieldList = this;
    form->Sources = Sources;
    form->EditField();
    return;
  }
  if (f->Calculated()) {
    auto* form = new TCalcFieldEditForm(this);
    auto freeForm = ScopeExit([form] { form->Free(); });
    ApplyLanguageFile(form, "CalcFieldEditForm");
    form->NameEdit->SetText(f->FieldName());
    form->NameEdit->SetEnabled(false);
    form->SizeEdit->SetText(IntToStr(f->Size()));
    form->SizeEdit->SetEnabled(false);
    form->TypeCombo->SetItemIndex(FieldClassIndex(f));
    form->TypeCombo->SetEnabled(false);
    form->ShowField(f);
    if (form->ShowModal() == mrOk) form->WriteField(f);
    return;
  }
  auto* form = new TFieldEditForm(this);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "FieldEditForm");
  form->ShowField(f);
  if (form->ShowModal() == mrOk) form->WriteField(f);
}

void TFieldPropertyForm::NewCalcFieldButtonClick() {
  if (!DataSet || readOnly_) return;
  auto* form = new TCalcFieldEditForm(this);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "CalcFieldEditForm");
  form->NewFieldDataSet = DataSet;
  form->TypeCombo->SetItemIndex(0);
  form->TypeChange();
  if (form->ShowModal() != mrOk) return;

  DataSet->Close();
  SavedFieldProperties saved;
  SaveFieldProperties(DataSet, &saved.list);
  const int type = std::max(0, form->TypeCombo->ItemIndex());
  int size = 0;
  if (type == 0) {
    size = 255;
    int typed = 0;
    if (!form->SizeEdit->Text().empty() && TryNumber(form->SizeEdit->Text(), typed)) size = std::min(typed, 255);
  }
  int precision = 0;
  if (!form->PrecisionEdit->Text().empty() && !TryNumber(form->PrecisionEdit->Text(), precision)) precision = 0;
  const String name = Trim(form->NameEdit->Text());
  TField* f = CreateCalculatedField(DataSet->Owner(), DataSet, name, int16_t(precision), form->FormatEdit->Text(),
                                    form->LabelEdit->Text(), int16_t(size), FieldTypeClass(type));
  if (f) {
    if (HasProperty(f, "DisplayFormat")) SetStringProperty(f, "DisplayFormat", form->FormatEdit->Text());
    if (!form->PrecisionEdit->Text().empty() && HasProperty(f, "Precision")) SetOrdProperty(f, "Precision", precision);
    ListBox1->Items()->Add(name);
  } else {
    MessageDlg(FillMessageArg(Message("Error creating calcfield", "Calculated field %s could not be created!"),
                                     name),
                      mtError, TMsgDlgButtons{mbOK}, 0);
  }
  RestoreFieldProperties(DataSet, &saved.list);
  DataSet->Open();
  UpdateButtons();
}

void TFieldPropertyForm::NewLookupButtonClick() {
  if (readOnly_) return;
  auto* form = new TLookupFieldEditForm(this);
  auto freeForm = ScopeExit([form] { form->Free(); });
  ApplyLanguageFile(form, "LookupFieldEditForm");
  form->FieldList = this;
  form->Sources = Sources;
  form->NewField();
}

void TFieldPropertyForm::DropAt(int X, int Y) {
  const int i = ListBox1->ItemAtPos(TPoint{X, Y}, true);
  // Below the last entry: to the end.
  ListBox1->MoveSelectionTo(i >= 0 ? i : ListBox1->Items()->Count());
}

void TFieldPropertyForm::OKButtonClick() {
  if (readOnly_) {
    SetModalResult(mrOk);
    return;
  }
  if (DataSet) {
    for (int i = ListBox1->Items()->Count() - 1; i >= 0; --i)
      if (TField* f = DataSet->FindField((*ListBox1->Items())[i])) f->SetIndex(i);
    if (!DataSet->Active()) {
      try {
        DataSet->Open();
      } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
      }
    }
  }
  SetModalResult(mrOk);
}
