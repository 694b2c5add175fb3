// Data fields of the evaluator's datasets.
#include "report/engine/qrexpr.h"
#include "report/engine/qrexprtexts.h"

TQREvElementDataField::TQREvElementDataField(TField* field) : Field(field) {}

void TQREvElementDataField::Value(TQRFiFo*, TQREvResult& result) {
  result = TQREvResult::Error(Format(qrexpr::FieldUnavailable, {name_}));
}

TQREvElementDataField::Kind TQREvElementDataField::KindOf(TField*) { return fkUnknownKind; }

TField* TQREvaluator::FindDataField(std::string_view) { return nullptr; }
