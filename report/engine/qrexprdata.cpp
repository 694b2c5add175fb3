// Data fields of the evaluator's datasets.
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/data/dataset.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrexprtexts.h"
#include "report/engine/qrmessages.h"

namespace {
// Hears when a dataset or field object that a prepared expression reads goes.
class TQRWatcher : public TComponent {
public:
  explicit TQRWatcher(std::function<void(TComponent*)> gone) : TComponent(nullptr), gone_(std::move(gone)) {}
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c != this) {
      watched_.erase(std::remove(watched_.begin(), watched_.end(), c), watched_.end());
      gone_(c);
    }
  }
  void Watch(TComponent* c) {
    if (std::find(watched_.begin(), watched_.end(), c) != watched_.end()) return;
    watched_.push_back(c);
    FreeNotification(c);
  }
  void ForgetAll() {
    for (TComponent* c : std::exchange(watched_, {})) RemoveFreeNotification(c);
  }

private:
  std::function<void(TComponent*)> gone_;
  std::vector<TComponent*> watched_;
};
}  // namespace

TComponent* TQREvaluator::Watcher() {
  if (!watcher_) watcher_ = new TQRWatcher([this](TComponent* c) { ComponentGone(c); });
  return watcher_;
}

void TQREvaluator::ForgetWatched() {
  if (watcher_) static_cast<TQRWatcher*>(watcher_)->ForgetAll();
}

void TQREvaluator::ComponentGone(TComponent* c) {
  if (c->Is<TDataSet>()) {
    // A list of our own must not keep a dangling pointer; the caller's list is the caller's.
    if (ownDataSets_ && dataSets_ == ownDataSets_)
      while (ownDataSets_->Remove(c) >= 0) {
      }
    Unprepare();
    return;
  }
  if (!fifo_) return;
  for (int i = 0; i < fifo_->Count(); ++i)
    if (auto* e = DynamicAs<TQREvElementDataField>(fifo_->Items(i)))
      if (e->Field == c) e->FieldGone();
}

TQREvElementDataField::TQREvElementDataField(TField* field, TComponent* watcher) : watcher_(watcher) {
  if (!field) return;
  DataSet = field->DataSet();
  name_ = field->FieldName();
  if (watcher_ && DataSet) static_cast<TQRWatcher*>(watcher_)->Watch(DataSet);
  bind(field);
}

void TQREvElementDataField::bind(TField* f) {
  Field = f;
  kindOf_ = nullptr;
  FieldNo = f && DataSet ? DataSet->Fields().IndexOf(f) : -1;
  if (f && watcher_) static_cast<TQRWatcher*>(watcher_)->Watch(f);
}

// A class derived from a listed field class reads as that class.
TQREvElementDataField::Kind TQREvElementDataField::KindOf(TField* f) {
  if (f->Is<TStringField>()) return fkStr;
  if (f->Is<TIntegerField>()) return fkInt;
  if (f->Is<TFloatField>() || f->Is<TBCDField>()) return fkFloat;
  if (f->Is<TBooleanField>()) return fkBool;
  // Dates read as the platform's text of the value, so they compare as text.
  if (f->Is<TDateTimeField>()) return fkDate;
  return fkUnknownKind;
}

void TQREvElementDataField::Value(TQRFiFo*, TQREvResult& result) {
  // Unwatched, fields that the dataset makes each time it opens may be new objects since Prepare.
  if (!watcher_ && DataSet && DataSet->DefaultFields()) Field = nullptr;
  // By name, never by position: a query reopened with its columns in another order keeps its values.
  if (!Field && DataSet) bind(DataSet->FindField(name_));
  TField* f = Field;
  if (!f) {
    result = TQREvResult::Error(Format(qrexpr::FieldUnavailable, {name_}));
    return;
  }
  if (f != kindOf_) {
    kind_ = KindOf(f);
    kindOf_ = f;
  }
  switch (kind_) {
    case fkStr:
    case fkDate:
      result.Kind = resString;
      result.StrResult = f->AsString();
      result.CutString();
      break;
    case fkInt: result.SetInt(int32_t(f->AsInteger())); break;
    case fkFloat: result.SetFloat(f->AsFloat()); break;
    case fkBool: result.SetBool(f->AsBoolean()); break;
    default: result = TQREvResult::Error(Format(QRMessage(SqrFieldUnknownType), {f->FieldName()}));
  }
}

TField* TQREvaluator::FindDataField(std::string_view name) {
  size_t dot = name.find('.');
  String table = dot == std::string_view::npos ? String() : UpperCase(name.substr(0, dot));
  String field = UpperCase(dot == std::string_view::npos ? name : name.substr(dot + 1));
  for (int i = 0; i < dataSets_->Count(); ++i) {
    auto* ds = static_cast<TDataSet*>(dataSets_->Get(i));
    if (!ds) continue;
    if (table.empty()) {
      if (TField* f = ds->FindField(field)) return f;
    } else if (UpperCase(ds->Name()) == table) {
      return ds->FindField(field);
    }
  }
  return nullptr;
}
