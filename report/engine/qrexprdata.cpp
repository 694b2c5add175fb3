// Data fields of the evaluator's datasets.
#include "platform/data/dataset.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrexprtexts.h"
#include "report/engine/qrmessages.h"

TQREvElementDataField::TQREvElementDataField(TField* field) : Field(field) {
  if (!field) return;
  DataSet = field->DataSet();
  FieldNo = DataSet ? DataSet->Fields().IndexOf(field) : -1;
  name_ = field->FieldName();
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
  TField* f = Field;
  if (DataSet && DataSet->DefaultFields()) {
    // Fields that the dataset makes each time it opens may be new objects since Prepare.
    f = FieldNo >= 0 && FieldNo < DataSet->FieldCount() ? DataSet->Fields().begin()[FieldNo] : nullptr;
    Field = f;
  }
  if (!f) {
    result = TQREvResult::Error(Format(qrexpr::FieldUnavailable, {name_}));
    return;
  }
  TClass cls = f->ClassType();
  if (cls != kindOf_) {
    kind_ = KindOf(f);
    kindOf_ = cls;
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
