#pragma once
// The numeric spin edit, standing for now on a plain edit: Up and Down step the value, which is
// held within MinValue..MaxValue unless the two are equal.

#include "platform/forms/stdctrls.h"

// Stored as vtInteger and vtFloat.
enum TSpinValueType { svInteger, svFloat };
const TEnumInfo& SpinValueTypeEnum();

class TQxSpinEdit : public TCustomEdit {
  QM_CLASS(TQxSpinEdit, TCustomEdit)
public:
  explicit TQxSpinEdit(TComponent* owner);
  double Value() const;
  void SetValue(double v);
  int AsInteger() const;
  double MinValue() const { return min_; }
  void SetMinValue(double v) { min_ = v; }
  double MaxValue() const { return max_; }
  void SetMaxValue(double v) { max_ = v; }
  double Increment = 1;
  TSpinValueType ValueType() const { return valueType_; }
  void SetValueType(TSpinValueType v);
  int Decimal = 2;
  // Up and Down step the value.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DoExit() override;

private:
  double clamp(double v) const;
  double min_ = 0, max_ = 0;
  TSpinValueType valueType_ = svInteger;
};
