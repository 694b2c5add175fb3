#include "controls/spinedit.h"

#include <algorithm>
#include <cmath>

const TEnumInfo& SpinValueTypeEnum() {
  static const TEnumInfo e{"TValueType", {"vtInteger", "vtFloat"}, 0};
  return e;
}

QM_DEFINE_CLASS(TQxSpinEdit) {
  d.Int("Decimal", &TQxSpinEdit::Decimal, 2);
  d.Float("Increment", &TQxSpinEdit::Increment);
  d.Float("MaxValue", &TQxSpinEdit::MaxValue, &TQxSpinEdit::SetMaxValue);
  d.Float("MinValue", &TQxSpinEdit::MinValue, &TQxSpinEdit::SetMinValue);
  d.Enum("ValueType", &TQxSpinEdit::ValueType, &TQxSpinEdit::SetValueType, SpinValueTypeEnum(), svInteger);
  d.Float("Value", &TQxSpinEdit::Value, &TQxSpinEdit::SetValue);
}

TQxSpinEdit::TQxSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetValue(0); }

double TQxSpinEdit::clamp(double v) const {
  if (min_ == max_) return v;
  return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

double TQxSpinEdit::Value() const {
  double v = 0;
  if (!TryStrToFloat(Trim(Text()), v)) v = min_;
  return clamp(v);
}

void TQxSpinEdit::SetValue(double v) {
  v = clamp(v);
  if (valueType_ == svInteger) SetText(FloatToStrF(std::trunc(v), ffFixed, 18, 0));
  else SetText(FloatToStrF(v, ffFixed, 18, Decimal));
}

int TQxSpinEdit::AsInteger() const { return int(std::trunc(Value())); }

void TQxSpinEdit::SetValueType(TSpinValueType v) {
  double cur = Value();
  valueType_ = v;
  SetValue(cur);
}

bool TQxSpinEdit::WantsKey(uint16_t key, TShiftState shift) const {
  return key == VK_UP || key == VK_DOWN || TCustomEdit::WantsKey(key, shift);
}

void TQxSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    SetValue(Value() + (key == VK_UP ? Increment : -Increment));
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TQxSpinEdit::DoExit() {
  SetValue(Value());
  TCustomEdit::DoExit();
}

static TClassRegistration spinEditClass{TQxSpinEdit::StaticClass()};
