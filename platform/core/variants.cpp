#include "platform/core/variants.h"

#include <cmath>

Variant Variant::FromDate(TDateTime v) {
  Variant r;
  r.type_ = varDate;
  r.f_ = v;
  return r;
}

Variant Variant::MakeNull() {
  Variant r;
  r.type_ = varNull;
  return r;
}

Variant Variant::ArrayOf(const std::vector<Variant>& items) {
  Variant r;
  r.type_ = varArray;
  r.items_ = std::make_shared<const std::vector<Variant>>(items);
  return r;
}

Variant Variant::ArrayOf(std::initializer_list<Variant> items) { return ArrayOf(std::vector<Variant>(items)); }

String VarTypeName(TVarType t) {
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varBoolean: return "Boolean";
    case varInt64: return "Int64";
    case varString: return "String";
    case varArray: return "Array";
  }
  return "Unknown";
}

void Variant::cannotConvert(TVarType to) const {
  throw EVariantError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (" + VarTypeName(to) + ")");
}

bool Variant::IsNumeric() const {
  return type_ == varInteger || type_ == varInt64 || type_ == varDouble || type_ == varCurrency || type_ == varBoolean;
}

double Variant::AsFloat() const {
  switch (type_) {
    case varEmpty: return 0;
    case varInteger:
    case varInt64:
    case varBoolean: return double(i_);
    case varCurrency: return double(i_) / 10000.0;
    case varDouble:
    case varDate: return f_;
    case varString: {
      double v;
      if (TryStrToFloat(s_, v)) return v;
      break;
    }
    default: break;
  }
  cannotConvert(varDouble);
}

int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty: return 0;
    case varInteger:
    case varInt64:
    case varBoolean: return i_;
    case varString: {
      int64_t v;
      if (TryStrToInt64(s_, v)) return v;
      double f;
      if (TryStrToFloat(s_, f) && std::fabs(f) < 9.2e18) return int64_t(std::nearbyint(f));
      break;
    }
    case varCurrency:
    case varDouble:
    case varDate: {
      double f = AsFloat();
      if (std::isfinite(f) && std::fabs(f) < 9.2e18) return int64_t(std::nearbyint(f));
      break;
    }
    default: break;
  }
  cannotConvert(varInt64);
}

int Variant::AsInteger() const {
  if (type_ == varNull || type_ == varArray) cannotConvert(varInteger);
  int64_t v;
  try {
    v = AsInt64();
  } catch (const EVariantError&) {
    cannotConvert(varInteger);
  }
  if (v < INT32_MIN || v > INT32_MAX) cannotConvert(varInteger);
  return int(v);
}

Currency Variant::AsCurrency() const {
  if (type_ == varCurrency) return Currency::FromRaw(i_);
  if (type_ == varString) {
    double v;
    if (TryStrToFloat(s_, v) && std::fabs(v) < 922337203685477.0) return Currency::FromDouble(v);
    cannotConvert(varCurrency);
  }
  if (type_ == varNull || type_ == varArray) cannotConvert(varCurrency);
  double v = AsFloat();
  if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.0) cannotConvert(varCurrency);
  return Currency::FromDouble(v);
}

TDateTime Variant::AsDateTime() const {
  if (type_ == varString) {
    TDateTime d;
    if (TryStrToDateTime(s_, d)) return d;
    cannotConvert(varDate);
  }
  if (type_ == varNull || type_ == varArray) cannotConvert(varDate);
  return AsFloat();
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty: return false;
    case varBoolean:
    case varInteger:
    case varInt64:
    case varCurrency: return i_ != 0;
    case varDouble:
    case varDate: return f_ != 0;
    case varString: {
      String t = Trim(s_);
      if (SameText(t, "True")) return true;
      if (SameText(t, "False")) return false;
      double v;
      if (TryStrToFloat(t, v)) return v != 0;
      break;
    }
    default: break;
  }
  cannotConvert(varBoolean);
}

String Variant::AsString() const {
  switch (type_) {
    case varEmpty: return String();
    case varBoolean: return i_ ? "True" : "False";
    case varInteger:
    case varInt64: return IntToStr(i_);
    case varCurrency: return CurrToStr(Currency::FromRaw(i_));
    case varDouble: return FloatToStr(f_);
    case varDate: return DateTimeToStr(f_);
    case varString: return s_;
    default: break;
  }
  cannotConvert(varString);
}

int Variant::ArrayCount() const { return items_ ? int(items_->size()) : 0; }

const Variant& Variant::ArrayItem(int i) const {
  if (!items_ || i < 0 || i >= int(items_->size())) throw EVariantError("Variant or safe array index out of bounds");
  return (*items_)[size_t(i)];
}

bool Variant::operator==(const Variant& o) const {
  if (type_ == varNull || o.type_ == varNull || type_ == varEmpty || o.type_ == varEmpty) return type_ == o.type_;
  if (type_ == varArray || o.type_ == varArray) {
    if (type_ != o.type_ || ArrayCount() != o.ArrayCount()) return false;
    for (int i = 0; i < ArrayCount(); ++i)
      if (ArrayItem(i) != o.ArrayItem(i)) return false;
    return true;
  }
  if (type_ == varString && o.type_ == varString) return s_ == o.s_;
  if (type_ == varCurrency && o.type_ == varCurrency) return i_ == o.i_;
  double a, b;
  if (type_ == varString ? !TryStrToFloat(s_, a) : (a = AsFloat(), false)) return false;
  if (o.type_ == varString ? !TryStrToFloat(o.s_, b) : (b = o.AsFloat(), false)) return false;
  return a == b;
}

Variant Null() { return Variant::MakeNull(); }
Variant Unassigned() { return Variant(); }
Variant VarArrayOf(std::initializer_list<Variant> items) { return Variant::ArrayOf(items); }
TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsArray(const Variant& v) { return v.IsArray(); }

int VarArrayHighBound(const Variant& v, int dim) {
  if (!v.IsArray() || dim != 1) throw EVariantError("Invalid argument");
  return v.ArrayCount() - 1;
}

String VarToStr(const Variant& v) { return VarToStrDef(v, ""); }

String VarToStrDef(const Variant& v, std::string_view def) {
  if (v.IsNull() || v.IsEmpty()) return String(def);
  return v.AsString();
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarAsType(const Variant& v, TVarType type) {
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varInteger: return Variant(v.AsInteger());
    case varInt64: return Variant((long long)v.AsInt64());
    case varDouble: return Variant(v.AsFloat());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return Variant::FromDate(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varString: return Variant(v.AsString());
    default: throw EVariantError("Invalid variant type conversion");
  }
}
