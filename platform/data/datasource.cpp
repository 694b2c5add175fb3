#include "platform/data/datasource.h"

#include <algorithm>

// ---------------------------------------------------------------- TDataSource

QM_DEFINE_CLASS(TDataSource) {
  d.Bool("AutoEdit", &TDataSource::AutoEdit, true);
  d.Obj<TDataSet>("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  d.Bool("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, true);
  d.Event("OnStateChange", &TDataSource::OnStateChange);
  d.Event("OnDataChange", &TDataSource::OnDataChange);
  d.Event("OnUpdateData", &TDataSource::OnUpdateData);
}
static TClassRegistration regDataSource{TDataSource::StaticClass()};

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() = default;

void TDataSource::BeforeDestruction() {
  // Handlers of a source that goes away are not called any more.
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  for (TDataLink* l : std::vector<TDataLink*>(links_)) l->SetDataSource(nullptr);
  SetDataSet(nullptr);
  TComponent::BeforeDestruction();
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  if (dataSet_) {
    dataSet_->RemoveDataSource(this);
    dataSet_->RemoveFreeNotification(this);
  }
  dataSet_ = ds;
  if (ds) {
    ds->AddDataSource(this);
    ds->FreeNotification(this);
  }
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  for (TDataLink* l : std::vector<TDataLink*>(links_)) l->DataEvent(deUpdateState, 0);
}

TDataSetState TDataSource::State() const {
  if (!dataSet_ || !enabled_) return dsInactive;
  return dataSet_->State();
}

void TDataSource::Edit() {
  if (AutoEdit && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ds) const {
  if (!ds || !dataSet_) return false;
  if (dataSet_ == ds) return true;
  // A master source of our dataset that leads back to ds would close a circle.
  TDataSource* master = dataSet_->DataSource();
  return master && master != this && master->IsLinkedTo(ds);
}

void TDataSource::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == opRemove && c == dataSet_) {
    dataSet_ = nullptr;
    DataEvent(deUpdateState, 0);
  }
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    TDataSetState s = State();
    if (s != lastState_) {
      lastState_ = s;
      for (TDataLink* l : std::vector<TDataLink*>(links_)) l->DataEvent(event, info);
      OnStateChange(this);
      if (s == dsInactive || s == dsBrowse) OnDataChange(this, nullptr);
      return;
    }
  }
  if (!enabled_) return;
  for (TDataLink* l : std::vector<TDataLink*>(links_)) l->DataEvent(event, info);
  switch (event) {
    case deFieldChange: OnDataChange(this, reinterpret_cast<TField*>(info)); break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: OnDataChange(this, nullptr); break;
    case deUpdateRecord: OnUpdateData(this); break;
    default: break;
  }
}

void TDataSource::AddDataLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// ---------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (dataSource_) dataSource_->RemoveDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* s) {
  if (s == dataSource_) return;
  if (dataSource_) dataSource_->RemoveDataLink(this);
  dataSource_ = s;
  if (s) s->AddDataLink(this);
  updateState();
}

void TDataLink::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  updateState();
}

void TDataLink::updateState() {
  bool active = dataSource_ && dataSource_->State() != dsInactive;
  if (active != active_) {
    active_ = active;
    if (active) firstRecNo_ = 1;
    ActiveChanged();
  }
  TDataSetState st = dataSource_ ? dataSource_->State() : dsInactive;
  bool editing = !readOnly_ && (st == dsEdit || st == dsInsert);
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  return editing_;
}

void TDataLink::UpdateRecord() {
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::SetBufferCount(int n) {
  bufferCount_ = std::max(1, n);
  syncWindow();
}

void TDataLink::syncWindow() {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) {
    firstRecNo_ = 1;
    return;
  }
  int rec = ds->RecNo();
  if (rec <= 0) return;
  if (rec < firstRecNo_) firstRecNo_ = rec;
  else if (rec >= firstRecNo_ + bufferCount_) firstRecNo_ = rec - bufferCount_ + 1;
  if (firstRecNo_ < 1) firstRecNo_ = 1;
}

int TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 0;
  if (ds->DisplayRecord() > 0) return ds->DisplayRecord() - firstRecNo_;
  int rec = ds->RecNo();
  return rec > 0 ? rec - firstRecNo_ : 0;
}

void TDataLink::SetActiveRecord(int i) {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  int rec = firstRecNo_ + i;
  ds->SetDisplayRecord(rec == ds->RecNo() ? 0 : rec);
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return 0;
  int total = ds->RecordCount();
  if (ds->State() == dsInsert) ++total;
  return std::max(0, std::min(bufferCount_, total - firstRecNo_ + 1));
}

bool TDataLink::Eof() const { return DataSet() && DataSet()->Eof(); }
bool TDataLink::Bof() const { return DataSet() && DataSet()->Bof(); }

int TDataLink::MoveBy(int distance) { return DataSet() ? DataSet()->MoveBy(distance) : 0; }

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    updateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
      syncWindow();
      DataSetChanged();
      break;
    case deDataSetScroll:
      syncWindow();
      DataSetScrolled(int(info));
      break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: {
      TField* f = reinterpret_cast<TField*>(info);
      FocusControl(&f);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const String& v) {
  if (v == fieldName_) return;
  fieldName_ = v;
  updateField();
}

void TFieldDataLink::updateField() {
  TField* f = nullptr;
  if (Active() && !fieldName_.empty()) f = DataSet()->FieldByName(fieldName_);
  if (f != field_) {
    field_ = f;
    modified_ = false;
    failure_ = nullptr;
  }
  if (OnDataChange) OnDataChange(Control);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::Reset() {
  modified_ = false;
  failure_ = nullptr;
  if (OnDataChange) OnDataChange(Control);
}

void TFieldDataLink::ActiveChanged() {
  try {
    updateField();
  } catch (...) {
    field_ = nullptr;
    if (OnActiveChange) OnActiveChange(Control);
    throw;
  }
  if (OnActiveChange) OnActiveChange(Control);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(Control);
}

void TFieldDataLink::FocusControl(TField** field) {
  if (*field && *field == field_ && Control) *field = nullptr;
}

void TFieldDataLink::LayoutChanged() { updateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  if (!field || field == field_) {
    modified_ = false;
    failure_ = nullptr;
    if (OnDataChange) OnDataChange(Control);
  }
}

void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (failure_ && failureAction_ == UserActionNumber()) std::rethrow_exception(failure_);
  failure_ = nullptr;
  if (field_ && OnUpdateData) {
    try {
      OnUpdateData(Control);
    } catch (const EAbort&) {
      throw;
    } catch (...) {
      failure_ = std::current_exception();
      failureAction_ = UserActionNumber();
      throw;
    }
  }
  modified_ = false;
}
