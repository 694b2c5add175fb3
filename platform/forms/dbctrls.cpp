#include "platform/forms/dbctrls.h"

#include "platform/forms/forms_p.h"

namespace {
void linkSource(TComponent* self, TFieldDataLink& link, TDataSource* s) {
  if (TDataSource* old = link.DataSource()) old->RemoveFreeNotification(self);
  link.SetDataSource(s);
  if (s) s->FreeNotification(self);
}
void dropSource(TFieldDataLink& link, TComponent* c, TOperation op) {
  if (op == opRemove && c && c == link.DataSource()) link.SetDataSource(nullptr);
}

}  // namespace

#define QM_FIELD_LINK_PROPS(C)                                                   \
  d.Str("DataField", &C::DataField, &C::SetDataField);                           \
  d.Obj<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource);

// ---------------------------------------------------------------- TDBEdit

QM_DEFINE_CLASS(TDBEdit) {
  QM_FIELD_LINK_PROPS(TDBEdit)
  d.Bool("ReadOnly", &TDBEdit::DBReadOnly, &TDBEdit::SetDBReadOnly, false);
}

TDBEdit::TDBEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  link_.Control = this;
  link_.OnDataChange = [this](TObject*) { dataChange(); };
  link_.OnEditingChange = [this](TObject*) { TCustomEdit::SetReadOnly(readOnly_ || !link_.CanModify()); };
  link_.OnActiveChange = [this](TObject*) { dataChange(); };
  link_.OnUpdateData = [this](TObject*) {
    if (TField* f = link_.Field()) f->SetText(GetText());
  };
}

TDBEdit::~TDBEdit() { link_.SetDataSource(nullptr); }

void TDBEdit::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }

void TDBEdit::Notification(TComponent* c, TOperation op) {
  TCustomMaskEdit::Notification(c, op);
  dropSource(link_, c, op);
}

void TDBEdit::SetDBReadOnly(bool v) {
  readOnly_ = v;
  link_.SetReadOnly(v);
  TCustomEdit::SetReadOnly(v);
}

void TDBEdit::dataChange() {
  showing_ = true;
  TField* f = link_.Field();
  if (f) {
    if (f->Size() > 0 && f->DataType() == ftString) SetMaxLength(f->Size());
    SetText(Focused() && link_.CanModify() ? f->Text() : f->DisplayText());
  } else {
    SetText("");
  }
  SetModified(false);
  showing_ = false;
}

void TDBEdit::Change() {
  if (!showing_) link_.Modified();
  TCustomMaskEdit::Change();
}

void TDBEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_DELETE || key == VK_BACK) && !link_.Edit()) key = 0;
  TCustomMaskEdit::KeyDown(key, shift);
}

void TDBEdit::KeyPress(char32_t& key) {
  if (key == 27) {
    link_.Reset();
    SelectAll();
    key = 0;
    return;
  }
  if (key >= 32 && (!link_.Field() || !link_.Edit())) {
    key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(key);
}

void TDBEdit::DoExit() {
  link_.UpdateRecord();
  TCustomMaskEdit::DoExit();
}

// ---------------------------------------------------------------- TDBText

QM_DEFINE_CLASS(TDBText) { QM_FIELD_LINK_PROPS(TDBText) }

TDBText::TDBText(TComponent* owner) : TCustomLabel(owner) {
  SetAutoSize(false);
  ShowAccelChar = false;
  link_.Control = this;
  auto show = [this](TObject*) { SetCaption(link_.Field() ? link_.Field()->DisplayText() : String()); };
  link_.OnDataChange = show;
  link_.OnActiveChange = show;
}

TDBText::~TDBText() { link_.SetDataSource(nullptr); }
void TDBText::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }
void TDBText::Notification(TComponent* c, TOperation op) {
  TCustomLabel::Notification(c, op);
  dropSource(link_, c, op);
}

// ---------------------------------------------------------------- TDBMemo

QM_DEFINE_CLASS(TDBMemo) {
  QM_FIELD_LINK_PROPS(TDBMemo)
  d.Bool("ReadOnly", &TDBMemo::DBReadOnly, &TDBMemo::SetDBReadOnly, false);
}

TDBMemo::TDBMemo(TComponent* owner) : TCustomMemo(owner) {
  link_.Control = this;
  auto show = [this](TObject*) {
    showing_ = true;
    SetText(link_.Field() ? link_.Field()->AsString() : String());
    showing_ = false;
  };
  link_.OnDataChange = show;
  link_.OnActiveChange = show;
  link_.OnEditingChange = [this](TObject*) { TCustomMemo::SetReadOnly(readOnly_ || !link_.CanModify()); };
  link_.OnUpdateData = [this](TObject*) {
    if (TField* f = link_.Field()) {
      String t = GetText();
      if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
      f->SetAsString(t);
    }
  };
}

TDBMemo::~TDBMemo() { link_.SetDataSource(nullptr); }
void TDBMemo::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }
void TDBMemo::Notification(TComponent* c, TOperation op) {
  TCustomMemo::Notification(c, op);
  dropSource(link_, c, op);
}

void TDBMemo::Change() {
  if (!showing_) {
    if (link_.Edit()) link_.Modified();
    else {
      // Not editable: show the stored value again.
      showing_ = true;
      SetText(link_.Field() ? link_.Field()->AsString() : String());
      showing_ = false;
      return;
    }
  }
  TCustomMemo::Change();
}

void TDBMemo::DoExit() {
  link_.UpdateRecord();
  TCustomMemo::DoExit();
}

// ---------------------------------------------------------------- TDBCheckBox

QM_DEFINE_CLASS(TDBCheckBox) {
  QM_FIELD_LINK_PROPS(TDBCheckBox)
  d.Bool("ReadOnly", &TDBCheckBox::DBReadOnly, &TDBCheckBox::SetDBReadOnly, false);
  d.Str("ValueChecked", &TDBCheckBox::ValueChecked);
  d.Str("ValueUnchecked", &TDBCheckBox::ValueUnchecked);
}

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCustomCheckBox(owner) {
  link_.Control = this;
  auto show = [this](TObject*) {
    showing_ = true;
    TField* f = link_.Field();
    if (!f || f->IsNull()) SetState(cbGrayed);
    else if (f->DataType() == ftBoolean) SetChecked(f->AsBoolean());
    else SetState(SameText(f->AsString(), ValueChecked) ? cbChecked : SameText(f->AsString(), ValueUnchecked) ? cbUnchecked : cbGrayed);
    showing_ = false;
  };
  link_.OnDataChange = show;
  link_.OnActiveChange = show;
  link_.OnUpdateData = [this](TObject*) {
    TField* f = link_.Field();
    if (!f || State() == cbGrayed) return;
    if (f->DataType() == ftBoolean) f->SetAsBoolean(Checked());
    else f->SetAsString(Checked() ? ValueChecked : ValueUnchecked);
  };
}

TDBCheckBox::~TDBCheckBox() { link_.SetDataSource(nullptr); }
void TDBCheckBox::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }
void TDBCheckBox::Notification(TComponent* c, TOperation op) {
  TCustomCheckBox::Notification(c, op);
  dropSource(link_, c, op);
}

void TDBCheckBox::Click() {
  if (!showing_ && !Loading()) {
    if (link_.Field() && link_.Edit()) {
      link_.Modified();
    } else if (link_.Field()) {
      // Not editable: put the stored state back.
      showing_ = true;
      link_.Reset();
      showing_ = false;
      return;
    }
  }
  TCustomCheckBox::Click();
}

// ---------------------------------------------------------------- TDBImage

QM_DEFINE_CLASS(TDBImage) {
  d.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
  d.Bool("Center", &TDBImage::Center, true);
  QM_FIELD_LINK_PROPS(TDBImage)
  d.Bool("ReadOnly", &TDBImage::DBReadOnly, &TDBImage::SetDBReadOnly, false);
  d.Bool("Stretch", &TDBImage::Stretch, false);
}

TDBImage::TDBImage(TComponent* owner) : TCustomControl(owner), picture_(new TPicture()) {
  link_.Control = this;
  picture_->OnChange = [this](TObject*) {
    Invalidate();
    if (showing_) return;
    // A picture changed by the program or the user goes into the row.
    if (link_.Field() && link_.Edit()) link_.Modified();
  };
  auto show = [this](TObject*) { LoadPicture(); };
  link_.OnDataChange = show;
  link_.OnActiveChange = show;
  link_.OnUpdateData = [this](TObject*) {
    TField* f = link_.Field();
    if (!f) return;
    TGraphic* g = picture_->Graphic();
    if (!g || g->Empty()) {
      f->Clear();
    } else if (auto* blob = DynamicAs<TBlobField>(f)) {
      // The field keeps the picture's file bytes, which is also how a loaded file is stored.
      TMemoryStream ms;
      g->SaveToStream(ms);
      blob->SetBytes(ms.Bytes());
    } else {
      f->Assign(picture_);
    }
  };
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 105, 105);
}

TDBImage::~TDBImage() {
  link_.SetDataSource(nullptr);
  picture_->OnChange = nullptr;
  delete picture_;
}

void TDBImage::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }
void TDBImage::Notification(TComponent* c, TOperation op) {
  TCustomControl::Notification(c, op);
  dropSource(link_, c, op);
}

void TDBImage::LoadPicture() {
  showing_ = true;
  try {
    TField* f = link_.Field();
    auto* blob = DynamicAs<TBlobField>(f);
    if (!f || f->IsNull()) {
      picture_->SetGraphic(nullptr);
    } else if (blob) {
      picture_->LoadFromFileBytes(blob->Bytes());
    } else {
      picture_->Assign(f);
    }
  } catch (const EInvalidGraphic&) {
    picture_->SetGraphic(nullptr);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
  Invalidate();
}

void TDBImage::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  int w = picture_->Width(), h = picture_->Height();
  TRect r = Stretch ? ClientRect() : Center ? Bounds((Width() - w) / 2, (Height() - h) / 2, w, h) : Bounds(0, 0, w, h);
  c->StretchDraw(r, g);
}

// ---------------------------------------------------------------- TDBLookupComboBox

struct TDBLookupComboBox::TListLink : TDataLink {
  explicit TListLink(TDBLookupComboBox* o) : owner(o) {}
  TDBLookupComboBox* owner;
  void ActiveChanged() override { owner->RefreshList(); }
  void LayoutChanged() override { owner->RefreshList(); }
  void DataSetChanged() override {
    // A walk through the rows (another window listing them) leaves the list as it is.
    TDataSet* ds = DataSet();
    if (ds && ds->State() == dsBrowse && !(ds == listed && ds->ChangeCount() == listedChanges)) owner->RefreshList();
  }
  // The dataset the list was built from and its change count then.
  TDataSet* listed = nullptr;
  uint64_t listedChanges = 0;
  void DataSetScrolled(int) override {}
  void RecordChanged(TField*) override {}
};

QM_DEFINE_CLASS(TDBLookupComboBox) {
  QM_FIELD_LINK_PROPS(TDBLookupComboBox)
  d.Int("DropDownRows", &TDBLookupComboBox::DropDownRows, 7);
  d.Str("KeyField", &TDBLookupComboBox::KeyField);
  d.Str("ListField", &TDBLookupComboBox::ListField);
  d.Obj<TDataSource>("ListSource", &TDBLookupComboBox::ListSource, &TDBLookupComboBox::SetListSource);
}

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TCustomComboBox(owner), list_(std::make_unique<TListLink>(this)) {
  SetStyle(csDropDownList);
  link_.Control = this;
  auto show = [this](TObject*) {
    TField* f = link_.Field();
    SetKeyValue(f && !f->IsNull() ? f->AsString() : String());
  };
  link_.OnDataChange = show;
  link_.OnActiveChange = show;
  link_.OnUpdateData = [this](TObject*) {
    if (TField* f = link_.Field()) {
      if (keyValue_.empty()) f->Clear();
      else f->SetAsString(keyValue_);
    }
  };
}

TDBLookupComboBox::~TDBLookupComboBox() {
  link_.SetDataSource(nullptr);
  list_->SetDataSource(nullptr);
}

void TDBLookupComboBox::SetDataSource(TDataSource* s) { linkSource(this, link_, s); }
TDataSource* TDBLookupComboBox::ListSource() const { return list_->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource* s) {
  if (TDataSource* old = list_->DataSource()) old->RemoveFreeNotification(this);
  list_->SetDataSource(s);
  if (s) s->FreeNotification(this);
  RefreshList();
}

void TDBLookupComboBox::Notification(TComponent* c, TOperation op) {
  TCustomComboBox::Notification(c, op);
  dropSource(link_, c, op);
  if (op == opRemove && c && c == list_->DataSource()) list_->SetDataSource(nullptr);
}

void TDBLookupComboBox::Loaded() {
  TCustomComboBox::Loaded();
  RefreshList();
}

void TDBLookupComboBox::RefreshList() {
  if (Loading() || filling_) return;
  filling_ = true;
  keys_.clear();
  Items()->BeginUpdate();
  Items()->Clear();
  TDataSet* ds = list_->DataSet();
  try {
    if (ds && ds->Active() && !KeyField.empty()) {
      TField* key = ds->FieldByName(KeyField);
      TField* shown = ds->FieldByName(ListField.empty() ? KeyField : ListField.substr(0, ListField.find(';')));
      TBookmark mark = ds->GetBookmark();
      bool atEnd = ds->Eof() && !ds->IsEmpty();
      ds->DisableControls();
      try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
          keys_.push_back(key->AsString());
          Items()->Add(shown->DisplayText());
        }
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
        if (atEnd) ds->Next();  // back past the last row, where it was
      } catch (...) {
        ds->EnableControls();
        throw;
      }
      ds->EnableControls();
    }
  } catch (...) {
    Items()->EndUpdate();
    filling_ = false;
    throw;
  }
  Items()->EndUpdate();
  list_->listed = ds && ds->Active() ? ds : nullptr;
  list_->listedChanges = ds ? ds->ChangeCount() : 0;
  auto it = std::find(keys_.begin(), keys_.end(), keyValue_);
  SetItemIndex(it == keys_.end() ? -1 : int(it - keys_.begin()));
  filling_ = false;
}

void TDBLookupComboBox::SetKeyValue(const String& v) {
  keyValue_ = v;
  filling_ = true;
  auto it = std::find(keys_.begin(), keys_.end(), v);
  SetItemIndex(it == keys_.end() ? -1 : int(it - keys_.begin()));
  filling_ = false;
}

void TDBLookupComboBox::Change() {
  if (!filling_ && ItemIndex() >= 0 && ItemIndex() < int(keys_.size())) {
    String key = keys_[size_t(ItemIndex())];
    if (link_.Field() && !link_.Edit()) {
      SetKeyValue(keyValue_);  // not editable: show the stored key again
      return;
    }
    keyValue_ = key;
    // Choosing an entry moves the list dataset to that row.
    if (TDataSet* ds = list_->DataSet(); ds && ds->Active()) ds->Locate(KeyField, key, {});
    if (link_.Field()) link_.Modified();
  }
  TCustomComboBox::Change();
}

static TClassRegistration dbClasses{TDBEdit::StaticClass(), TDBText::StaticClass(), TDBMemo::StaticClass(),
                                    TDBCheckBox::StaticClass(), TDBImage::StaticClass(),
                                    TDBLookupComboBox::StaticClass()};
