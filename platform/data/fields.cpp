// Fields, field and index definitions, parameters.
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/data/dataset.h"

// ---------------------------------------------------------------- enumerations

const TEnumInfo& FieldTypeEnum() {
  static const TEnumInfo e{"TFieldType",
                           {"ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
                            "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
                            "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle",
                            "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
                            "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob",
                            "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp",
                            "ftFMTBcd"},
                           0};
  return e;
}

const TEnumInfo& DataSetStateEnum() {
  static const TEnumInfo e{"TDataSetState",
                           {"dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields", "dsFilter",
                            "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening"},
                           0};
  return e;
}

const TEnumInfo& FieldKindEnum() {
  static const TEnumInfo e{"TFieldKind", {"fkData", "fkCalculated", "fkLookup", "fkInternalCalc", "fkAggregate"}, 0};
  return e;
}

const TEnumInfo& FilterOptionEnum() {
  static const TEnumInfo e{"TFilterOption", {"foCaseInsensitive", "foNoPartialCompare"}, 0};
  return e;
}

const TEnumInfo& IndexOptionEnum() {
  static const TEnumInfo e{
      "TIndexOption", {"ixPrimary", "ixUnique", "ixDescending", "ixCaseInsensitive", "ixExpression", "ixNonMaintained"}, 0};
  return e;
}

const TEnumInfo& ParamTypeEnum() {
  static const TEnumInfo e{"TParamType", {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"}, 0};
  return e;
}

static const TEnumInfo& alignmentEnum() {
  static const TEnumInfo e{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, 0};
  return e;
}

TClass DefaultFieldClass(TFieldType type) {
  switch (type) {
    case ftString: case ftFixedChar: return TStringField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
      return TBlobField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftADT: return TADTField::StaticClass();
    case ftArray: return TArrayField::StaticClass();
    case ftReference: return TReferenceField::StaticClass();
    case ftDataSet: return TDataSetField::StaticClass();
    case ftInterface: return TInterfaceField::StaticClass();
    case ftIDispatch: return TIDispatchField::StaticClass();
    default: return TStringField::StaticClass();
  }
}

// ---------------------------------------------------------------- stored dates

String DateToStoreText(TDateTime d, TFieldType type) {
  int y, m, day, h, mi, s, ms;
  char buf[40];
  if (type == ftTime) {
    DecodeTime(d, h, mi, s, ms);
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
    return buf;
  }
  DecodeDate(d, y, m, day);
  if (type == ftDate) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, day);
    return buf;
  }
  DecodeTime(d, h, mi, s, ms);
  if (h == 0 && mi == 0 && s == 0 && ms == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, day);
    return buf;
  }
  if (ms)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, day, h, mi, s, ms);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, day, h, mi, s);
  return buf;
}

static bool parseDigits(std::string_view s, size_t& i, int count, int& v) {
  v = 0;
  for (int k = 0; k < count; ++k) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i++] - '0');
  }
  return true;
}

static bool parseStoreTime(std::string_view s, size_t& i, TDateTime& t) {
  int h, mi, sec = 0, ms = 0;
  if (!parseDigits(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !parseDigits(s, i, 2, mi)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!parseDigits(s, i, 2, sec)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      size_t st = i;
      int frac = 0, digits = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (digits < 3) frac = frac * 10 + (s[i] - '0'), ++digits;
        ++i;
      }
      while (digits < 3 && i > st) frac *= 10, ++digits;
      ms = frac;
    }
  }
  return TryEncodeTime(h, mi, sec, ms, t);
}

// Reads "yyyy-mm-dd[ hh:mm[:ss[.zzz]]]" or "hh:mm[:ss]"; false for anything else.
static bool tryStoreTextToDate(std::string_view s, TDateTime& out) {
  // A date alone, what a date column holds, read at once.
  if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
    auto digit = [&](int k) { return unsigned(s[size_t(k)] - '0'); };
    const unsigned y = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m = digit(5), m1 = digit(6),
                   d = digit(8), d1 = digit(9);
    if ((y > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m > 9) | (m1 > 9) | (d > 9) | (d1 > 9)) return false;
    return TryEncodeDate(int(y * 1000 + y1 * 100 + y2 * 10 + y3), int(m * 10 + m1), int(d * 10 + d1), out);
  }
  size_t i = 0;
  int y, m, d;
  if (s.size() >= 5 && s[2] == ':') {
    TDateTime t;
    if (!parseStoreTime(s, i, t)) return false;
    out = t;
    return true;
  }
  if (!parseDigits(s, i, 4, y) || i >= s.size() || s[i++] != '-' || !parseDigits(s, i, 2, m) || i >= s.size() ||
      s[i++] != '-' || !parseDigits(s, i, 2, d))
    return false;
  TDateTime dt;
  if (!TryEncodeDate(y, m, d, dt)) return false;
  if (i < s.size() && (s[i] == ' ' || s[i] == 'T')) {
    ++i;
    TDateTime t;
    if (!parseStoreTime(s, i, t)) return false;
    dt = dt >= 0 ? dt + t : dt - t;
  }
  out = dt;
  return true;
}

TDateTime StoreTextToDate(std::string_view s) {
  TDateTime d = 0;
  return tryStoreTextToDate(s, d) ? d : 0;
}

// ---------------------------------------------------------------- definitions

QM_DEFINE_CLASS(TFieldDef) {
  d.Str("Name", &TFieldDef::Name);
  d.Enum("DataType", &TFieldDef::DataType, FieldTypeEnum(), 0);
  d.Int("Size", &TFieldDef::Size, 0);
  d.Bool("Required", &TFieldDef::Required, false);
  d.Int("FieldNo", &TFieldDef::FieldNo, 0);
}
QM_DEFINE_CLASS(TFieldDefs) {}

TField* TFieldDef::CreateField(TComponent* owner) {
  auto* f = static_cast<TField*>(CreateInstance(FieldClass(), owner));
  f->SetFieldName(Name);
  f->SetDataTypeInternal(DataType);
  if (f->Is<TStringField>() || f->Is<TBCDField>() || f->Is<TBinaryField>() || f->Is<TBlobField>()) f->SetSize(Size);
  f->SetRequired(Required);
  return f;
}

TFieldDefs::TFieldDefs(TDataSet* owner) : TOwnedCollection(owner, TFieldDef::StaticClass()), dataSet_(owner) {}

TFieldDef* TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
  TFieldDef* d = AddFieldDef();
  d->Name = name;
  d->DataType = type;
  d->Size = size;
  d->Required = required;
  d->FieldNo = Count();
  return d;
}

int TFieldDefs::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return i;
  return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  if (i < 0) throw EDatabaseError(Format("Field '%s' not found", {String(name)}));
  return Items(i);
}

void TFieldDefs::Update() {
  if (dataSet_) dataSet_->UpdateFieldDefs();
}

QM_DEFINE_CLASS(TIndexDef) {
  d.Str("Name", &TIndexDef::Name);
  d.Str("Fields", &TIndexDef::Fields);
  d.Set("Options", &TIndexDef::Options, IndexOptionEnum());
}
QM_DEFINE_CLASS(TIndexDefs) {}

TIndexDefs::TIndexDefs(TDataSet* owner) : TOwnedCollection(owner, TIndexDef::StaticClass()), dataSet_(owner) {}

void TIndexDefs::Add(const String& name, const String& fields, TIndexOptions options) {
  TIndexDef* d = AddIndexDef();
  d->Name = name;
  d->Fields = fields;
  d->Options = options;
}

int TIndexDefs::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return i;
  return -1;
}

TIndexDef* TIndexDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  if (i < 0) throw EDatabaseError(Format("Index '%s' not found", {String(name)}));
  return Items(i);
}

TIndexDef* TIndexDefs::GetIndexForFields(std::string_view fields, bool caseInsensitive) const {
  String want = UpperCase(fields);
  for (int i = 0; i < Count(); ++i) {
    TIndexDef* d = Items(i);
    if (caseInsensitive && !d->Options.Contains(ixCaseInsensitive)) continue;
    String have = UpperCase(d->Fields);
    if (have == want || (StartsText(want + ";", have))) return d;
  }
  return nullptr;
}

TIndexDef* TIndexDefs::FindIndexForFields(std::string_view fields) const {
  TIndexDef* d = GetIndexForFields(fields, false);
  if (!d) throw EDatabaseError(Format("No index for fields '%s'", {String(fields)}));
  return d;
}

void TIndexDefs::Update() {
  if (dataSet_) dataSet_->UpdateIndexDefs();
  Updated = true;
}

// ---------------------------------------------------------------- parameters

QM_DEFINE_CLASS(TParam) {
  d.Enum("DataType", &TParam::DataType, FieldTypeEnum(), 0);
  d.Str("Name", &TParam::Name);
  d.Enum("ParamType", &TParam::ParamType, ParamTypeEnum(), 0);
}
QM_DEFINE_CLASS(TParams) {}

static void setTypeIfUnknown(TParam* p, TFieldType t) {
  if (p->DataType == ftUnknown) p->DataType = t;
}

void TParam::Clear() {
  value_ = TDataCell{};
}
void TParam::SetAsString(const String& v) { setTypeIfUnknown(this, ftString); SetCell(TDataCell::FromText(v)); }
void TParam::SetAsInteger(int64_t v) { setTypeIfUnknown(this, ftInteger); SetCell(TDataCell::FromInt(v)); }
void TParam::SetAsSmallInt(int v) { setTypeIfUnknown(this, ftSmallint); SetCell(TDataCell::FromInt(v)); }
void TParam::SetAsFloat(double v) { setTypeIfUnknown(this, ftFloat); SetCell(TDataCell::FromReal(v)); }
void TParam::SetAsCurrency(double v) { setTypeIfUnknown(this, ftCurrency); SetCell(TDataCell::FromReal(v)); }
void TParam::SetAsCurrency(Currency v) { SetAsCurrency(v.ToDouble()); }
void TParam::SetAsDate(TDateTime v) { setTypeIfUnknown(this, ftDate); SetCell(TDataCell::FromReal(std::trunc(v))); }
void TParam::SetAsTime(TDateTime v) { setTypeIfUnknown(this, ftTime); SetCell(TDataCell::FromReal(v)); }
void TParam::SetAsDateTime(TDateTime v) { setTypeIfUnknown(this, ftDateTime); SetCell(TDataCell::FromReal(v)); }
void TParam::SetAsBoolean(bool v) { setTypeIfUnknown(this, ftBoolean); SetCell(TDataCell::FromInt(v ? 1 : 0)); }
void TParam::SetAsBlob(const String& bytes) { setTypeIfUnknown(this, ftBlob); SetCell(TDataCell::FromBlob(bytes)); }

void TParam::SetText(const String& v) {
  if (v.empty()) {
    Clear();
    Bound = true;
    return;
  }
  switch (DataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      SetCell(TDataCell::FromInt(StrToInt64(Trim(v))));
      break;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      SetCell(TDataCell::FromReal(StrToFloat(Trim(v))));
      break;
    case ftDate: SetCell(TDataCell::FromReal(std::trunc(StrToDate(v)))); break;
    case ftTime: SetCell(TDataCell::FromReal(StrToTime(v))); break;
    case ftDateTime: SetCell(TDataCell::FromReal(StrToDateTime(v))); break;
    case ftBoolean: {
      String u = UpperCase(Trim(v));
      SetCell(TDataCell::FromInt(u == "TRUE" || u == "T" || u == "YES" || u == "Y" || u == "1"));
      break;
    }
    default: setTypeIfUnknown(this, ftString); SetCell(TDataCell::FromText(v));
  }
}

String TParam::AsString() const {
  switch (value_.kind) {
    case TDataCell::Null: return {};
    case TDataCell::Int:
      if (DataType == ftBoolean) return value_.i ? "True" : "False";
      return IntToStr(value_.i);
    case TDataCell::Real:
      if (DataType == ftDate) return DateToStr(value_.d);
      if (DataType == ftTime) return TimeToStr(value_.d);
      if (DataType == ftDateTime) return DateTimeToStr(value_.d);
      return FloatToStr(value_.d);
    default: return value_.s;
  }
}

int64_t TParam::AsInteger() const {
  switch (value_.kind) {
    case TDataCell::Int: return value_.i;
    case TDataCell::Real: return Round(value_.d);
    case TDataCell::Text: return StrToInt64(Trim(value_.s));
    default: return 0;
  }
}

double TParam::AsFloat() const {
  switch (value_.kind) {
    case TDataCell::Int: return double(value_.i);
    case TDataCell::Real: return value_.d;
    case TDataCell::Text: return StrToFloat(Trim(value_.s));
    default: return 0;
  }
}

double TParam::AsCurrency() const { return AsFloat(); }

TDateTime TParam::AsDateTime() const {
  switch (value_.kind) {
    case TDataCell::Int: return double(value_.i);
    case TDataCell::Real: return value_.d;
    case TDataCell::Text: {
      TDateTime d;
      if (tryStoreTextToDate(value_.s, d)) return d;
      return StrToDateTime(value_.s);
    }
    default: return 0;
  }
}

bool TParam::AsBoolean() const {
  switch (value_.kind) {
    case TDataCell::Int: return value_.i != 0;
    case TDataCell::Real: return value_.d != 0;
    case TDataCell::Text: {
      String u = UpperCase(Trim(value_.s));
      return u == "TRUE" || u == "T" || u == "YES" || u == "Y" || u == "1";
    }
    default: return false;
  }
}

Variant TParam::Value() const {
  switch (value_.kind) {
    case TDataCell::Null: return Variant::MakeNull();
    case TDataCell::Int:
      if (DataType == ftBoolean) return Variant(value_.i != 0);
      return Variant(static_cast<long long>(value_.i));
    case TDataCell::Real:
      if (DataType == ftDate || DataType == ftTime || DataType == ftDateTime) return Variant::FromDate(value_.d);
      if (DataType == ftCurrency) return Variant(Currency::FromDouble(value_.d));
      return Variant(value_.d);
    default: return Variant(value_.s);
  }
}

void TParam::SetValue(const Variant& v) {
  switch (v.VType()) {
    case varEmpty:
    case varNull: Clear(); Bound = true; break;
    case varBoolean: SetAsBoolean(v.AsBoolean()); break;
    case varInteger:
    case varInt64: SetAsInteger(v.AsInt64()); break;
    case varDouble: SetAsFloat(v.AsFloat()); break;
    case varCurrency: SetAsCurrency(v.AsCurrency()); break;
    case varDate: SetAsDateTime(v.AsDateTime()); break;
    default: SetAsString(v.AsString()); break;
  }
}

void TParam::AssignFieldValue(TField* f, const TDataCell& v) {
  if (DataType == ftUnknown) DataType = f->DataType() == ftAutoInc ? ftInteger : f->DataType();
  TDataCell c = v;
  // Parameters hold dates as date values, fields as stored text.
  if (c.kind == TDataCell::Text &&
      (f->DataType() == ftDate || f->DataType() == ftTime || f->DataType() == ftDateTime || f->DataType() == ftTimeStamp))
    c = TDataCell::FromReal(StoreTextToDate(c.s));
  SetCell(c);
}

void TParam::AssignField(TField* f) {
  if (!f) return;
  if (Name.empty()) Name = f->FieldName();
  AssignFieldValue(f, f->Cell());
}

void TParam::Assign(TPersistent* src) {
  if (auto* p = DynamicAs<TParam>(src)) {
    Name = p->Name;
    DataType = p->DataType;
    ParamType = p->ParamType;
    Bound = p->Bound;
    value_ = p->value_;
    return;
  }
  if (auto* f = DynamicAs<TField>(src)) {
    AssignField(f);
    return;
  }
  TCollectionItem::Assign(src);
}

// The value is stored as a typed value after the published properties: numbers as numbers,
// dates as dates, money as currency, so a stored parameter reads back with its type.
void TParam::DefineProperties(TFiler* filer) {
  TCollectionItem::DefineProperties(filer);
  filer->DefineProperty(
      "Value", [this](TReader* r) { readValue(r); }, [this](TWriter* w) { writeValue(w); }, !IsNull());
}

void TParam::writeValue(TWriter* w) const {
  const TDataCell& c = value_;
  switch (c.kind) {
    case TDataCell::Null: w->WriteValue(vaNull); return;
    case TDataCell::Blob: w->WriteBinary(c.s); return;
    case TDataCell::Text: w->WriteString(c.s); return;
    case TDataCell::Int:
      if (DataType == ftBoolean) w->WriteBoolean(c.i != 0);
      else w->WriteInteger(c.i);
      return;
    case TDataCell::Real:
      switch (DataType) {
        case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: w->WriteDate(c.d); return;
        case ftCurrency: case ftBCD: case ftFMTBcd: w->WriteCurrency(Currency::FromDouble(c.d)); return;
        default: w->WriteFloat(c.d); return;
      }
  }
}

void TParam::readValue(TReader* r) {
  switch (r->NextValue()) {
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: value_ = TDataCell::FromInt(r->ReadInt64()); break;
    case vaExtended: case vaSingle: case vaDouble: case vaCurrency: case vaDate:
      value_ = TDataCell::FromReal(r->ReadFloat());
      break;
    case vaFalse: case vaTrue: value_ = TDataCell::FromInt(r->ReadBoolean() ? 1 : 0); break;
    case vaString: case vaLString: case vaWString: case vaUTF8String: value_ = TDataCell::FromText(r->ReadString()); break;
    case vaBinary: value_ = TDataCell::FromBlob(r->ReadBinary()); break;
    case vaNull: case vaNil: r->ReadValue(); value_ = TDataCell{}; return;
    default:
      // Not a value a parameter can hold: skipped, the parameter stays without one.
      r->SkipValue();
      value_ = TDataCell{};
      return;
  }
  Bound = true;
}

TParams::TParams(TPersistent* owner) : TCollection(TParam::StaticClass()), owner_(owner) {}

TParam* TParams::CreateParam(TFieldType type, const String& name, TParamType paramType) {
  TParam* p = AddParam();
  p->Name = name;
  p->DataType = type;
  p->ParamType = paramType;
  return p;
}

TParam* TParams::FindParam(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError(Format("Parameter '%s' not found", {String(name)}));
  return p;
}

void TParams::AssignValues(TParams* src) {
  if (!src) return;
  // Looked up by name once each: a search per parameter would make many of them quadratic.
  std::unordered_map<String, TParam*> byName;
  for (int i = Count() - 1; i >= 0; --i) byName[LowerCase(Items(i)->Name)] = Items(i);  // the first of a name
  for (int i = 0; i < src->Count(); ++i)
    if (auto it = byName.find(LowerCase(src->Items(i)->Name)); it != byName.end()) it->second->Assign(src->Items(i));
}

bool TParams::IsEqual(TParams* other) const {
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!SameText(Items(i)->Name, other->Items(i)->Name) || Items(i)->DataType != other->Items(i)->DataType)
      return false;
  return true;
}

String TParams::ParseSQL(const String& sql, bool create) {
  // Names are told apart ignoring case, through sets rather than searches, so that a statement or
  // a list of many parameters takes time in proportion to its length.
  std::vector<String> names;
  std::unordered_set<String> seen;
  size_t i = 0, n = sql.size();
  auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); };
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : c;
      ++i;
      while (i < n) {
        if (sql[i] == close) {
          if (close != ']' && i + 1 < n && sql[i + 1] == close) { i += 2; continue; }
          break;
        }
        ++i;
      }
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      i = e == String::npos ? n : e + 2;
      continue;
    }
    if (c == ':') {
      if (i + 1 < n && sql[i + 1] == ':') { i += 2; continue; }
      size_t j = i + 1;
      while (j < n && isIdent(sql[j])) ++j;
      if (j > i + 1) {
        String name = sql.substr(i + 1, j - i - 1);
        if (seen.insert(LowerCase(name)).second) {
          names.push_back(name);
          // A statement read from a file may name very many: a load's Cancel is heard meanwhile.
          if (names.size() % 1024 == 0) TStreamWatch::Step();
        }
      }
      i = j;
      continue;
    }
    ++i;
  }
  if (create) {
    // Keep what was set for parameters that remain (the first of a name).
    struct Saved { TFieldType type; TParamType ptype; bool bound; TDataCell value; };
    std::unordered_map<String, Saved> saved;
    for (int k = 0; k < Count(); ++k) {
      TParam* p = Items(k);
      saved.try_emplace(LowerCase(p->Name), Saved{p->DataType, p->ParamType, p->Bound, p->Cell()});
    }
    BeginUpdate();
    auto endUpdate = ScopeExit([this] { EndUpdate(); });
    Clear();
    for (auto& name : names) {
      if (Count() % 1024 == 1023) TStreamWatch::Step();
      TParam* p = CreateParam(ftUnknown, name, ptUnknown);
      if (auto it = saved.find(LowerCase(name)); it != saved.end()) {
        const Saved& s = it->second;
        p->DataType = s.type;
        p->ParamType = s.ptype;
        if (s.bound) p->SetCell(s.value);
      }
    }
  }
  return sql;
}

// ---------------------------------------------------------------- TFields

TField* TFields::Fields(int i) const {
  if (i < 0 || i >= Count()) throw EListError(Format("List index out of bounds (%d)", {i}));
  return list_[size_t(i)];
}

TField* TFields::FindField(std::string_view name) const {
  for (TField* f : list_)
    if (SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) {
    String ds = dataSet_ ? dataSet_->Name() : String();
    if (ds.empty()) throw EDatabaseError(Format("Field '%s' not found", {String(name)}));
    throw EDatabaseError(Format("%s: Field '%s' not found", {ds, String(name)}));
  }
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* f : list_)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* f) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i] == f) return int(i);
  return -1;
}

void TFields::Add(TField* f) {
  if (IndexOf(f) < 0) list_.push_back(f);
}

void TFields::Remove(TField* f) {
  int i = IndexOf(f);
  if (i >= 0) list_.erase(list_.begin() + i);
}

void TFields::Move(int from, int to) {
  if (from < 0 || from >= Count()) return;
  to = std::max(0, std::min(to, Count() - 1));
  TField* f = list_[size_t(from)];
  list_.erase(list_.begin() + from);
  list_.insert(list_.begin() + to, f);
}

// ---------------------------------------------------------------- TField

QM_DEFINE_CLASS(TField) {
  d.Enum("Alignment", &TField::Alignment, &TField::SetAlignment, alignmentEnum(), 0);
  d.Bool("Calculated", &TField::Calculated, &TField::SetCalculated, false).Stored = [](const TObject*) { return false; };
  d.Str("DefaultExpression", &TField::DefaultExpression);
  d.Str("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel).Stored = [](const TObject* o) {
    return !static_cast<const TField*>(o)->displayLabel_.empty();
  };
  d.Int("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).Stored = [](const TObject* o) {
    return static_cast<const TField*>(o)->displayWidth_ > 0;
  };
  d.Str("EditMask", &TField::EditMask);
  d.Enum("FieldKind", &TField::FieldKind, &TField::SetFieldKind, FieldKindEnum(), 0);
  d.Str("FieldName", &TField::FieldName, &TField::SetFieldName);
  d.Str("KeyFields", &TField::KeyFields);
  d.Bool("Lookup", &TField::Lookup, &TField::SetLookup, false).Stored = [](const TObject*) { return false; };
  d.Bool("LookupCache", &TField::LookupCache, false);
  d.Obj<TDataSet>("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  d.Str("LookupKeyFields", &TField::LookupKeyFields);
  d.Str("LookupResultField", &TField::LookupResultField);
  d.Str("Origin", &TField::Origin);
  d.Bool("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly, false);
  d.Bool("Required", &TField::Required, &TField::SetRequired, false);
  d.Bool("Visible", &TField::Visible, &TField::SetVisible, true);
  d.Event("OnChange", &TField::OnChange);
  d.Event("OnGetText", &TField::OnGetText);
  d.Event("OnSetText", &TField::OnSetText);
  d.Event("OnValidate", &TField::OnValidate);
}

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() = default;

void TField::BeforeDestruction() {
  if (dataSet_) {
    TDataSet* ds = dataSet_;
    dataSet_ = nullptr;
    ds->RemoveField(this);
  }
  TComponent::BeforeDestruction();
}

void TField::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  if ((ds && ds->Active()) || (dataSet_ && dataSet_->Active()))
    throw EDatabaseError("Cannot perform this operation on an open dataset");
  if (dataSet_) dataSet_->RemoveField(this);
  dataSet_ = ds;
  if (ds) ds->AddField(this);
}

void TField::SetFieldName(const String& v) {
  if (dataSet_ && dataSet_->Active() && !SameText(v, fieldName_))
    throw EDatabaseError("Cannot perform this operation on an open dataset");
  fieldName_ = v;
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1; }

void TField::SetIndex(int i) {
  if (!dataSet_) return;
  dataSet_->Fields().Move(Index(), i);
  dataSet_->DataEvent(deLayoutChange, 0);
}

int TField::DataSize() const {
  switch (dataType_) {
    case ftString: case ftFixedChar: case ftWideString: return size_ + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    default: return 0;
  }
}

void TField::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

void TField::SetDisplayLabel(const String& v) {
  displayLabel_ = v == fieldName_ ? String() : v;
  if (dataSet_) dataSet_->DataEvent(deLayoutChange, 0);
}

int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  switch (dataType_) {
    case ftString: case ftFixedChar: case ftWideString: return size_ > 0 ? size_ : 20;
    case ftBoolean: return 5;
    case ftDate: case ftTime: return 10;
    case ftDateTime: return 18;
    default: return 10;
  }
}

bool TField::IsIndexField() const { return false; }

bool TField::CanModify() const {
  if (readOnly_ || fieldKind_ == fkCalculated || fieldKind_ == fkLookup || dataType_ == ftAutoInc) return false;
  return dataSet_ && dataSet_->CanModify();
}

void TField::SetLookupDataSet(TDataSet* ds) {
  if (lookupDataSet_ == ds) return;
  if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
  lookupDataSet_ = ds;
  if (ds) ds->FreeNotification(this);
}

TComponent* TField::GetParentComponent() const { return dataSet_; }

void TField::SetParentComponent(TComponent* parent) { SetDataSet(DynamicAs<TDataSet>(parent)); }

void TField::Notification(TComponent* c, TOperation op) {
  TComponent::Notification(c, op);
  if (op == opRemove && c == lookupDataSet_) lookupDataSet_ = nullptr;
}

const TDataCell* TField::Data() const { return dataSet_ ? dataSet_->ActiveCell(this) : nullptr; }

void TField::AccessError(const char* type) const {
  throw EDatabaseError(Format("Cannot access field '%s' as type %s", {DisplayName(), type}));
}

TDataCell TField::Cell() const {
  const TDataCell* c = Data();
  return c ? *c : TDataCell{};
}

bool TField::IsNull() const {
  TCellView v;
  return !value(v) || v.kind == TDataCell::Null;
}

bool TField::value(TCellView& v) const { return dataSet_ && dataSet_->ActiveValue(this, v); }

static bool isDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }
static bool isIntType(TFieldType t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
static bool isFloatType(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd; }
bool IsNumericFieldType(TFieldType t) { return isIntType(t) || isFloatType(t); }
bool IsTextFieldType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftGuid || t == ftMemo || t == ftFmtMemo;
}

static double cellDate(const TCellView& c) {
  switch (c.kind) {
    case TDataCell::Int: return double(c.i);
    case TDataCell::Real: return c.d;
    case TDataCell::Text: {
      TDateTime d;
      if (tryStoreTextToDate(c.s, d)) return d;
      return StrToDateTime(String(c.s));
    }
    default: return 0;
  }
}
static double cellDate(const TDataCell& c) { return cellDate(TCellView::Of(c)); }

static bool parseBool(std::string_view text, const String& displayValues, bool& v) {
  String t = Trim(text);
  if (!displayValues.empty()) {
    size_t semi = displayValues.find(';');
    String tv = displayValues.substr(0, semi);
    String fv = semi == String::npos ? String() : displayValues.substr(semi + 1);
    if (!tv.empty() && AnsiSameText(t, tv)) { v = true; return true; }
    if (!fv.empty() && AnsiSameText(t, fv)) { v = false; return true; }
  }
  String u = UpperCase(t);
  if (u == "TRUE" || u == "T" || u == "YES" || u == "Y" || u == "1") { v = true; return true; }
  if (u == "FALSE" || u == "F" || u == "NO" || u == "N" || u == "0") { v = false; return true; }
  return false;
}

String TField::AsString() const {
  TCellView v;
  if (!value(v) || v.kind == TDataCell::Null) return {};
  TFieldType t = dataType_;
  // Text and whole numbers of their own type, the most of what is read, as they lie in the store.
  if (!isDateType(t)) {
    if (v.kind == TDataCell::Text || v.kind == TDataCell::Blob) return String(v.s);
    if (v.kind == TDataCell::Int && t != ftBoolean && !isFloatType(t)) return IntToStr(v.i);
  }
  const TDataCell* c = Data();
  if (!c || c->IsNull()) return {};
  if (isDateType(t)) {
    double d = cellDate(*c);
    if (t == ftDate) return DateToStr(d);
    if (t == ftTime) return TimeToStr(d);
    return DateTimeToStr(d);
  }
  switch (c->kind) {
    case TDataCell::Int:
      if (t == ftBoolean) {
        if (auto* b = DynamicAs<TBooleanField>(const_cast<TField*>(this))) {
          String dv = b->DisplayValues();
          if (!dv.empty()) {
            size_t semi = dv.find(';');
            return c->i ? dv.substr(0, semi) : (semi == String::npos ? String() : dv.substr(semi + 1));
          }
        }
        return c->i ? "True" : "False";
      }
      if (!isFloatType(t)) return IntToStr(c->i);
      [[fallthrough]];
    case TDataCell::Real: {
      double v = c->kind == TDataCell::Int ? double(c->i) : c->d;
      bool currency = t == ftCurrency;
      if (auto* ff = DynamicAs<TFloatField>(const_cast<TField*>(this))) currency = ff->Currency();
      if (currency) return FloatToStrF(v, ffFixed, 15, FormatSettings().CurrencyDecimals);
      if (isIntType(t)) return IntToStr(Round(v));
      return FloatToStr(v);
    }
    default: return c->s;
  }
}

int64_t TField::AsInteger() const {
  TCellView c;
  if (!value(c)) return 0;
  switch (c.kind) {
    case TDataCell::Null: return 0;
    case TDataCell::Int: return c.i;
    case TDataCell::Real: return Round(c.d);
    case TDataCell::Text:
      if (isDateType(dataType_)) return Trunc(cellDate(c));
      return StrToInt64(Trim(c.s));
    default: AccessError("Integer");
  }
}

double TField::AsFloat() const {
  TCellView c;
  if (!value(c)) return 0;
  switch (c.kind) {
    case TDataCell::Null: return 0;
    case TDataCell::Int: return double(c.i);
    case TDataCell::Real: return c.d;
    case TDataCell::Text:
      if (isDateType(dataType_)) return cellDate(c);
      return StrToFloat(Trim(c.s));
    default: AccessError("Float");
  }
}

double TField::AsCurrency() const { return AsFloat(); }

TDateTime TField::AsDateTime() const {
  TCellView c;
  if (!value(c)) return 0;
  if (c.kind == TDataCell::Blob) AccessError("DateTime");
  return cellDate(c);
}

bool TField::AsBoolean() const {
  const TDataCell* c = Data();
  if (!c) return false;
  switch (c->kind) {
    case TDataCell::Null: return false;
    case TDataCell::Int: return c->i != 0;
    case TDataCell::Real: return c->d != 0;
    case TDataCell::Text: {
      bool v = false;
      if (!parseBool(c->s, {}, v)) throw EConvertError(Format("'%s' is not a valid boolean value", {c->s}));
      return v;
    }
    default: AccessError("Boolean");
  }
}

Variant TField::AsVariant() const {
  if (IsNull()) return Variant::MakeNull();
  TFieldType t = dataType_;
  if (isDateType(t)) return Variant::FromDate(AsDateTime());
  if (t == ftBoolean) return Variant(AsBoolean());
  if (isIntType(t)) return Variant(static_cast<long long>(AsInteger()));
  if (isFloatType(t)) return Variant(AsFloat());
  const TDataCell* c = Data();
  return Variant(c ? c->s : String());
}

void TField::SetAsVariant(const Variant& v) {
  switch (v.VType()) {
    case varEmpty:
    case varNull: Clear(); break;
    case varBoolean: SetAsBoolean(v.AsBoolean()); break;
    case varInteger:
    case varInt64: SetAsInteger(v.AsInt64()); break;
    case varDouble: SetAsFloat(v.AsFloat()); break;
    case varCurrency: SetAsFloat(v.AsCurrency().ToDouble()); break;
    case varDate: SetAsDateTime(v.AsDateTime()); break;
    default: SetAsString(v.AsString()); break;
  }
}

void TField::SetCell(const TDataCell& v) {
  if (!dataSet_) throw EDatabaseError(Format("Field '%s' has no dataset", {DisplayName()}));
  if (dataSet_->State() != dsCalcFields && dataSet_->State() != dsFilter) {
    if (readOnly_ || dataType_ == ftAutoInc || fieldKind_ == fkLookup)
      throw EDatabaseError(Format("Field '%s' cannot be modified", {DisplayName()}));
  }
  dataSet_->SetFieldCell(this, Normalize(v));
}

void TField::Clear() { SetCell(TDataCell{}); }

void TField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  TFieldType t = dataType_;
  if (isIntType(t)) {
    int64_t n;
    if (!TryStrToInt64(Trim(v), n)) throw EConvertError(Format("'%s' is not a valid integer value", {v}));
    SetCell(TDataCell::FromInt(n));
  } else if (isFloatType(t)) {
    SetCell(TDataCell::FromReal(StrToFloat(Trim(v))));
  } else if (isDateType(t)) {
    TDateTime d;
    if (!tryStoreTextToDate(Trim(v), d)) {
      if (t == ftDate) d = StrToDate(v);
      else if (t == ftTime) d = StrToTime(v);
      else d = StrToDateTime(v);
    }
    SetAsDateTime(d);
  } else if (t == ftBoolean) {
    bool b;
    String dv;
    if (auto* bf = DynamicAs<TBooleanField>(this)) dv = bf->DisplayValues();
    if (!parseBool(v, dv, b)) throw EConvertError(Format("'%s' is not a valid boolean value", {v}));
    SetAsBoolean(b);
  } else if (t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes || t == ftTypedBinary) {
    SetCell(TDataCell::FromBlob(v));
  } else {
    SetCell(TDataCell::FromText(v));
  }
}

void TField::SetAsInteger(int64_t v) {
  TFieldType t = dataType_;
  if (isFloatType(t)) SetCell(TDataCell::FromReal(double(v)));
  else if (isDateType(t)) SetAsDateTime(double(v));
  else if (t == ftBoolean) SetCell(TDataCell::FromInt(v != 0));
  else if (isIntType(t) || t == ftUnknown || t == ftVariant) SetCell(TDataCell::FromInt(v));
  else SetCell(TDataCell::FromText(IntToStr(v)));
}

void TField::SetAsFloat(double v) {
  TFieldType t = dataType_;
  if (isIntType(t)) SetCell(TDataCell::FromInt(Round(v)));
  else if (isDateType(t)) SetAsDateTime(v);
  else if (t == ftBoolean) SetCell(TDataCell::FromInt(v != 0));
  else if (isFloatType(t) || t == ftUnknown || t == ftVariant) SetCell(TDataCell::FromReal(v));
  else SetCell(TDataCell::FromText(FloatToStr(v)));
}

void TField::SetAsCurrency(double v) { SetAsFloat(v); }

void TField::SetAsDateTime(TDateTime v) {
  TFieldType t = dataType_;
  if (isDateType(t)) SetCell(TDataCell::FromText(DateToStoreText(t == ftDate ? std::trunc(v) : v, t)));
  else if (isFloatType(t)) SetCell(TDataCell::FromReal(v));
  else if (isIntType(t)) SetCell(TDataCell::FromInt(Trunc(v)));
  else SetCell(TDataCell::FromText(DateTimeToStr(v)));
}

void TField::SetAsBoolean(bool v) {
  TFieldType t = dataType_;
  if (t == ftBoolean || isIntType(t)) SetCell(TDataCell::FromInt(v ? 1 : 0));
  else if (isFloatType(t)) SetCell(TDataCell::FromReal(v ? 1 : 0));
  else SetCell(TDataCell::FromText(v ? "True" : "False"));
}

String TField::GetText(bool) const { return AsString(); }

void TField::SetTextValue(const String& v) { SetAsString(v); }

String TField::Text() const {
  String s = GetText(false);
  if (OnGetText) OnGetText(const_cast<TField*>(this), s, false);
  return s;
}

void TField::SetText(const String& v) {
  if (OnSetText) OnSetText(this, v);
  else SetTextValue(v);
}

String TField::DisplayText() const {
  String s = GetText(true);
  if (OnGetText) OnGetText(const_cast<TField*>(this), s, true);
  return s;
}

void TField::FocusControl() {
  if (dataSet_) dataSet_->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(this));
}

void TField::Assign(TPersistent* src) {
  if (!src) {
    Clear();
    return;
  }
  if (auto* f = DynamicAs<TField>(src)) {
    if (f->IsNull()) Clear();
    else if (isDateType(dataType_) && isDateType(f->DataType())) SetAsDateTime(f->AsDateTime());
    else SetCell(f->Cell());
    return;
  }
  TComponent::Assign(src);
}

TDataCell TField::Normalize(const TDataCell& v) const {
  TDataCell c = v;
  TFieldType t = dataType_;
  if (c.IsNull()) return c;
  // A field of no fixed type keeps what it is given.
  if (t == ftUnknown || t == ftVariant) return c;
  if (IsTextFieldType(t)) {
    if (c.kind == TDataCell::Int) c = TDataCell::FromText(IntToStr(c.i));
    else if (c.kind == TDataCell::Real) c = TDataCell::FromText(FloatToStr(c.d));
    else c.kind = TDataCell::Text;
    // An empty text is no value, so a required field left empty is refused.
    if (c.s.empty()) return TDataCell{};
    if (size_ > 0 && t != ftMemo && t != ftFmtMemo) c.s = Utf8Truncate(c.s, size_);
    return c;
  }
  if (isIntType(t) || t == ftBoolean) {
    if (c.kind == TDataCell::Real) c = TDataCell::FromInt(Round(c.d));
    else if (c.kind == TDataCell::Text) c = TDataCell::FromInt(StrToInt64(Trim(c.s)));
    if (t == ftBoolean) c.i = c.i != 0;
    if (t == ftSmallint && (c.i < -32768 || c.i > 32767))
      throw EDatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is -32768 to 32767",
                                  {(long long)c.i, DisplayName()}));
    if (t == ftWord && (c.i < 0 || c.i > 65535))
      throw EDatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is 0 to 65535",
                                  {(long long)c.i, DisplayName()}));
    if ((t == ftInteger || t == ftAutoInc) && (c.i < INT32_MIN || c.i > INT32_MAX))
      throw EDatabaseError(Format("%d is not a valid value for field '%s'", {(long long)c.i, DisplayName()}));
    return c;
  }
  if (isFloatType(t)) {
    if (c.kind == TDataCell::Int) c = TDataCell::FromReal(double(c.i));
    else if (c.kind == TDataCell::Text) c = TDataCell::FromReal(StrToFloat(Trim(c.s)));
    return c;
  }
  if (isDateType(t)) {
    if (c.kind == TDataCell::Int || c.kind == TDataCell::Real) {
      double d = c.kind == TDataCell::Int ? double(c.i) : c.d;
      return TDataCell::FromText(DateToStoreText(t == ftDate ? std::trunc(d) : d, t));
    }
    if (c.kind == TDataCell::Text) {
      TDateTime d;
      if (!tryStoreTextToDate(c.s, d)) d = StrToDateTime(c.s);
      return TDataCell::FromText(DateToStoreText(t == ftDate ? std::trunc(d) : d, t));
    }
    return c;
  }
  if (c.kind == TDataCell::Text) c.kind = TDataCell::Blob;
  return c;
}

// ---------------------------------------------------------------- field classes

QM_DEFINE_CLASS(TStringField) {
  d.Bool("FixedChar", &TStringField::FixedChar, false);
  d.Int("Size", &TField::Size, &TField::SetSize, 20);
  d.Bool("Transliterate", &TStringField::Transliterate, true);
}
TStringField::TStringField(TComponent* owner) : TField(owner) { dataType_ = ftString; size_ = 20; }
TDataCell TStringField::Normalize(const TDataCell& v) const { return TField::Normalize(v); }

QM_DEFINE_CLASS(TWideStringField) {}
TWideStringField::TWideStringField(TComponent* owner) : TStringField(owner) { dataType_ = ftWideString; }
QM_DEFINE_CLASS(TGuidField) {}
TGuidField::TGuidField(TComponent* owner) : TStringField(owner) { dataType_ = ftGuid; size_ = 38; }

QM_DEFINE_CLASS(TNumericField) {
  d.Enum("Alignment", &TField::Alignment, &TField::SetAlignment, alignmentEnum(), 1);
  d.Str("DisplayFormat", &TNumericField::DisplayFormat);
  d.Str("EditFormat", &TNumericField::EditFormat);
}
TNumericField::TNumericField(TComponent* owner) : TField(owner) { alignment_ = taRightJustify; }

String TNumericField::GetText(bool displayText) const {
  const String& fmt = (displayText || EditFormat.empty()) ? DisplayFormat : EditFormat;
  // Without a format the value reads once: a null's text is empty.
  if (fmt.empty()) return AsString();
  if (IsNull()) return {};
  return FormatFloat(fmt, AsFloat());
}

QM_DEFINE_CLASS(TIntegerField) {
  d.Int("MaxValue", &TIntegerField::MaxValue, 0);
  d.Int("MinValue", &TIntegerField::MinValue, 0);
}
TIntegerField::TIntegerField(TComponent* owner) : TNumericField(owner) { dataType_ = ftInteger; }
TDataCell TIntegerField::Normalize(const TDataCell& v) const {
  TDataCell c = TField::Normalize(v);
  if (c.kind == TDataCell::Int && (MinValue != 0 || MaxValue != 0) && (c.i < MinValue || c.i > MaxValue))
    throw EDatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                                {(long long)c.i, DisplayName(), MinValue, MaxValue}));
  return c;
}

QM_DEFINE_CLASS(TSmallintField) {}
TSmallintField::TSmallintField(TComponent* owner) : TIntegerField(owner) { dataType_ = ftSmallint; }
QM_DEFINE_CLASS(TWordField) {}
TWordField::TWordField(TComponent* owner) : TIntegerField(owner) { dataType_ = ftWord; }
QM_DEFINE_CLASS(TAutoIncField) {}
TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner) { dataType_ = ftAutoInc; }

QM_DEFINE_CLASS(TLargeintField) {}
TLargeintField::TLargeintField(TComponent* owner) : TNumericField(owner) { dataType_ = ftLargeint; }
TDataCell TLargeintField::Normalize(const TDataCell& v) const { return TField::Normalize(v); }

QM_DEFINE_CLASS(TFloatField) {
  d.Bool("Currency", &TFloatField::Currency, &TFloatField::SetCurrency, false);
  d.Int("Precision", &TFloatField::Precision, 15);
  d.Float("MinValue", &TFloatField::MinValue);
  d.Float("MaxValue", &TFloatField::MaxValue);
}
TFloatField::TFloatField(TComponent* owner) : TNumericField(owner) { dataType_ = ftFloat; }

String TFloatField::GetText(bool displayText) const {
  if (IsNull()) return {};
  const String& fmt = (displayText || EditFormat.empty()) ? DisplayFormat : EditFormat;
  double v = AsFloat();
  if (!fmt.empty()) return FormatFloat(fmt, v);
  if (currency_)
    return FloatToStrF(v, displayText ? ffCurrency : ffFixed, Precision, FormatSettings().CurrencyDecimals);
  return FloatToStrF(v, ffGeneral, Precision, 0);
}
TDataCell TFloatField::Normalize(const TDataCell& v) const {
  TDataCell c = TField::Normalize(v);
  if (c.kind == TDataCell::Real && (MinValue != 0 || MaxValue != 0) && (c.d < MinValue || c.d > MaxValue))
    throw EDatabaseError(Format("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                                {FloatToStr(c.d), DisplayName(), FloatToStr(MinValue), FloatToStr(MaxValue)}));
  return c;
}

QM_DEFINE_CLASS(TCurrencyField) { d.Bool("Currency", &TFloatField::Currency, &TFloatField::SetCurrency, true); }
TCurrencyField::TCurrencyField(TComponent* owner) : TFloatField(owner) {
  dataType_ = ftCurrency;
  currency_ = true;
}

QM_DEFINE_CLASS(TBCDField) {
  d.Bool("Currency", &TBCDField::Currency, false);
  d.Int("Precision", &TBCDField::Precision, 0);
  d.Int("Size", &TField::Size, &TField::SetSize, 4);
}
TBCDField::TBCDField(TComponent* owner) : TNumericField(owner) { dataType_ = ftBCD; size_ = 4; }
String TBCDField::GetText(bool displayText) const {
  if (IsNull()) return {};
  const String& fmt = (displayText || EditFormat.empty()) ? DisplayFormat : EditFormat;
  if (!fmt.empty()) return FormatFloat(fmt, AsFloat());
  if (Currency)
    return FloatToStrF(AsFloat(), displayText ? ffCurrency : ffFixed, 15, FormatSettings().CurrencyDecimals);
  return FloatToStr(AsFloat());
}
TDataCell TBCDField::Normalize(const TDataCell& v) const { return TField::Normalize(v); }
QM_DEFINE_CLASS(TFMTBCDField) {}
TFMTBCDField::TFMTBCDField(TComponent* owner) : TBCDField(owner) { dataType_ = ftFMTBcd; size_ = 8; }

QM_DEFINE_CLASS(TBooleanField) {
  d.Str("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}
TBooleanField::TBooleanField(TComponent* owner) : TField(owner) { dataType_ = ftBoolean; }
String TBooleanField::GetText(bool) const { return AsString(); }
void TBooleanField::SetTextValue(const String& v) { SetAsString(v); }
TDataCell TBooleanField::Normalize(const TDataCell& v) const { return TField::Normalize(v); }

QM_DEFINE_CLASS(TDateTimeField) { d.Str("DisplayFormat", &TDateTimeField::DisplayFormat); }
TDateTimeField::TDateTimeField(TComponent* owner) : TField(owner) { dataType_ = ftDateTime; }
String TDateTimeField::GetText(bool displayText) const {
  if (IsNull()) return {};
  if (displayText && !DisplayFormat.empty()) return FormatDateTime(DisplayFormat, AsDateTime());
  return AsString();
}
void TDateTimeField::SetTextValue(const String& v) { SetAsString(v); }
TDataCell TDateTimeField::Normalize(const TDataCell& v) const { return TField::Normalize(v); }

QM_DEFINE_CLASS(TDateField) {}
TDateField::TDateField(TComponent* owner) : TDateTimeField(owner) { dataType_ = ftDate; }
QM_DEFINE_CLASS(TTimeField) {}
TTimeField::TTimeField(TComponent* owner) : TDateTimeField(owner) { dataType_ = ftTime; }
QM_DEFINE_CLASS(TSQLTimeStampField) {}
TSQLTimeStampField::TSQLTimeStampField(TComponent* owner) : TDateTimeField(owner) { dataType_ = ftTimeStamp; }

QM_DEFINE_CLASS(TBinaryField) { d.Int("Size", &TField::Size, &TField::SetSize, 16); }
TBinaryField::TBinaryField(TComponent* owner) : TField(owner) { dataType_ = ftBytes; size_ = 16; }
QM_DEFINE_CLASS(TBytesField) {}
TBytesField::TBytesField(TComponent* owner) : TBinaryField(owner) { dataType_ = ftBytes; }
QM_DEFINE_CLASS(TVarBytesField) {}
TVarBytesField::TVarBytesField(TComponent* owner) : TBytesField(owner) { dataType_ = ftVarBytes; }

QM_DEFINE_CLASS(TBlobField) {
  d.Enum("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType, FieldTypeEnum());
  d.Int("Size", &TField::Size, &TField::SetSize, 0);
}
TBlobField::TBlobField(TComponent* owner) : TField(owner) { dataType_ = ftBlob; }
String TBlobField::Bytes() const {
  const TDataCell* c = Data();
  return c ? c->s : String();
}
void TBlobField::SetBytes(const String& bytes) {
  SetCell(bytes.empty() ? TDataCell{} : (dataType_ == ftMemo ? TDataCell::FromText(bytes) : TDataCell::FromBlob(bytes)));
}
void TBlobField::LoadFromStream(TStream& s) {
  s.SetPosition(0);
  SetBytes(s.ReadAll());
}
void TBlobField::SaveToStream(TStream& s) const {
  String b = Bytes();
  s.WriteBuffer(b.data(), int64_t(b.size()));
}
void TBlobField::LoadFromFile(std::string_view path) {
  TFileStream f(path, fmOpenRead);
  LoadFromStream(f);
}
void TBlobField::SaveToFile(std::string_view path) const {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}
int TBlobField::BlobSize() const { return int(Bytes().size()); }
bool TBlobField::Modified() const { return dataSet_ && dataSet_->Modified(); }
void TBlobField::Assign(TPersistent* src) {
  if (auto* sl = DynamicAs<TStrings>(src)) {
    TStringStream ss;  // through the list's own format: a rich edit's lines give RTF
    sl->SaveToStream(ss);
    SetBytes(ss.DataString());
    return;
  }
  TField::Assign(src);
}
void TBlobField::AssignTo(TPersistent* dest) {
  if (auto* sl = DynamicAs<TStrings>(dest)) {
    TStringStream ss(Bytes());
    sl->LoadFromStream(ss);
    return;
  }
  TField::AssignTo(dest);
}
String TBlobField::GetText(bool displayText) const {
  if (!displayText) return Bytes();
  return IsNull() ? "(blob)" : "(BLOB)";
}

QM_DEFINE_CLASS(TMemoField) {}
TMemoField::TMemoField(TComponent* owner) : TBlobField(owner) { dataType_ = ftMemo; }
String TMemoField::GetText(bool displayText) const {
  if (!displayText) return Bytes();
  return IsNull() ? "(memo)" : "(MEMO)";
}

QM_DEFINE_CLASS(TGraphicField) {}
TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner) { dataType_ = ftGraphic; }

QM_DEFINE_CLASS(TVariantField) {}
TVariantField::TVariantField(TComponent* owner) : TField(owner) { dataType_ = ftVariant; }
QM_DEFINE_CLASS(TAggregateField) {
  d.Bool("Active", &TAggregateField::Active, false);
  d.Str("Expression", &TAggregateField::Expression);
}
TAggregateField::TAggregateField(TComponent* owner) : TField(owner) { fieldKind_ = fkAggregate; }
QM_DEFINE_CLASS(TObjectField) {}
TObjectField::TObjectField(TComponent* owner) : TField(owner) {}
QM_DEFINE_CLASS(TADTField) {}
TADTField::TADTField(TComponent* owner) : TObjectField(owner) { dataType_ = ftADT; }
QM_DEFINE_CLASS(TArrayField) {}
TArrayField::TArrayField(TComponent* owner) : TObjectField(owner) { dataType_ = ftArray; }
QM_DEFINE_CLASS(TDataSetField) {}
TDataSetField::TDataSetField(TComponent* owner) : TObjectField(owner) { dataType_ = ftDataSet; }
QM_DEFINE_CLASS(TReferenceField) {}
TReferenceField::TReferenceField(TComponent* owner) : TObjectField(owner) { dataType_ = ftReference; }
QM_DEFINE_CLASS(TInterfaceField) {}
TInterfaceField::TInterfaceField(TComponent* owner) : TField(owner) { dataType_ = ftInterface; }
QM_DEFINE_CLASS(TIDispatchField) {}
TIDispatchField::TIDispatchField(TComponent* owner) : TInterfaceField(owner) { dataType_ = ftIDispatch; }

static TClassRegistration regFields{
    TField::StaticClass(),          TStringField::StaticClass(),    TWideStringField::StaticClass(),
    TGuidField::StaticClass(),      TNumericField::StaticClass(),   TIntegerField::StaticClass(),
    TSmallintField::StaticClass(),  TWordField::StaticClass(),      TAutoIncField::StaticClass(),
    TLargeintField::StaticClass(),  TFloatField::StaticClass(),     TCurrencyField::StaticClass(),
    TBCDField::StaticClass(),       TFMTBCDField::StaticClass(),    TBooleanField::StaticClass(),
    TDateTimeField::StaticClass(),  TDateField::StaticClass(),      TTimeField::StaticClass(),
    TSQLTimeStampField::StaticClass(), TBinaryField::StaticClass(), TBytesField::StaticClass(),
    TVarBytesField::StaticClass(),  TBlobField::StaticClass(),      TMemoField::StaticClass(),
    TGraphicField::StaticClass(),   TVariantField::StaticClass(),   TAggregateField::StaticClass(),
    TObjectField::StaticClass(),    TADTField::StaticClass(),       TArrayField::StaticClass(),
    TDataSetField::StaticClass(),   TReferenceField::StaticClass(), TInterfaceField::StaticClass(),
    TIDispatchField::StaticClass(), TFieldDef::StaticClass(),       TIndexDef::StaticClass(),
    TParam::StaticClass()};
