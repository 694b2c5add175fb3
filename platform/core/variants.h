#pragma once
// A value of one of a few kinds, as query parameters, lookups and field values pass them.

#include <memory>

#include "platform/core/sysutils.h"

class EVariantError : public Exception {
public:
  using Exception::Exception;
};

enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varInteger = 0x0003,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varBoolean = 0x000B,
  varInt64 = 0x0014,
  varString = 0x0100,
  varArray = 0x2000,  // of variants
};

// Conversions that cannot succeed raise EVariantError "Could not convert variant of type (Null)
// into type (Integer)"; numbers to integers round a half to even; a Boolean is 1 or 0 as a number
// and "True"/"False" as text; text converts with the current format settings.
class Variant {
public:
  Variant() = default;  // Unassigned
  Variant(bool v) : type_(varBoolean), i_(v) {}
  Variant(int v) : type_(varInteger), i_(v) {}
  Variant(unsigned v) : type_(varInt64), i_(v) {}
  Variant(long v) : type_(varInt64), i_(v) {}
  Variant(long long v) : type_(varInt64), i_(v) {}
  Variant(unsigned long v) : type_(varInt64), i_(int64_t(v)) {}
  Variant(unsigned long long v) : type_(varInt64), i_(int64_t(v)) {}
  Variant(double v) : type_(varDouble), f_(v) {}
  Variant(Currency v) : type_(varCurrency), i_(v.Value) {}
  Variant(const char* v) : type_(varString), s_(v ? v : "") {}
  Variant(std::string_view v) : type_(varString), s_(v) {}
  Variant(const String& v) : type_(varString), s_(v) {}
  static Variant FromDate(TDateTime v);
  static Variant MakeNull();
  static Variant ArrayOf(std::initializer_list<Variant> items);
  static Variant ArrayOf(const std::vector<Variant>& items);

  TVarType VType() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsArray() const { return type_ == varArray; }
  bool IsNumeric() const;  // integer, float, currency or Boolean kinds
  bool IsString() const { return type_ == varString; }

  int AsInteger() const;
  int64_t AsInt64() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  String AsString() const;  // Null raises; Unassigned is ""

  int ArrayCount() const;
  const Variant& ArrayItem(int i) const;  // EVariantError when out of range or not an array

  // Null equals Null and Unassigned equals Unassigned only; numbers compare by value, text
  // exactly, text against a number by the number it reads as.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

private:
  [[noreturn]] void cannotConvert(TVarType to) const;
  TVarType type_ = varEmpty;
  int64_t i_ = 0;  // integers, Booleans and currency (scaled by 10,000)
  double f_ = 0;   // floats and dates
  String s_;
  std::shared_ptr<const std::vector<Variant>> items_;
};

Variant Null();
Variant Unassigned();
Variant VarArrayOf(std::initializer_list<Variant> items);
TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsArray(const Variant& v);
int VarArrayHighBound(const Variant& v, int dim);  // count - 1
String VarTypeName(TVarType t);
// Null and Unassigned give "" (or the default).
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, std::string_view def);
TDateTime VarToDateTime(const Variant& v);
Variant VarAsType(const Variant& v, TVarType type);
