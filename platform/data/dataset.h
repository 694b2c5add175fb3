#pragma once
// Datasets and fields: a cursor over rows with typed fields, editing, locate, bookmarks,
// filters, calculated and lookup fields, field and index definitions, query parameters.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/variants.h"

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFields;
struct TDataSetImpl;

// The class library's field types, in its ordinal order (stored layouts and dialogs use it).
enum TFieldType : uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

// Whether values of this type are text (sorted and compared as text, sized in characters).
// The one answer for every part of the dataset layer; untyped fields (ftUnknown, ftVariant) are
// not text, and each place says what it does with them.
bool IsTextFieldType(TFieldType t);
// Whether values of this type are numbers: every integer, float, currency and BCD kind.
bool IsNumericFieldType(TFieldType t);
const TEnumInfo& FieldTypeEnum();
// The field class the dataset layer creates for a type (TStringField for ftString ...).
TClass DefaultFieldClass(TFieldType type);

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};
const TEnumInfo& DataSetStateEnum();

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
const TEnumInfo& FieldKindEnum();

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;
const TEnumInfo& FilterOptionEnum();

enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A bookmark names a row of the dataset; empty means none.
using TBookmark = String;

// One stored value as the dataset holds it. Dates are kept as ISO text ("2024-03-01",
// "2024-03-01 13:05:00", "13:05:00") so that their text order is their date order.
struct TDataCell {
  enum Kind : uint8_t { Null, Int, Real, Text, Blob };
  Kind kind = Null;
  int64_t i = 0;
  double d = 0;
  String s;
  bool IsNull() const { return kind == Null; }
  static TDataCell FromInt(int64_t v) { TDataCell c; c.kind = Int; c.i = v; return c; }
  static TDataCell FromReal(double v) { TDataCell c; c.kind = Real; c.d = v; return c; }
  static TDataCell FromText(String v) { TDataCell c; c.kind = Text; c.s = std::move(v); return c; }
  static TDataCell FromBlob(String v) { TDataCell c; c.kind = Blob; c.s = std::move(v); return c; }
};

// A cell's value as it lies in the dataset's store, read without copying it; the text stays valid
// until the dataset reads or changes rows.
struct TCellView {
  TDataCell::Kind kind = TDataCell::Null;
  int64_t i = 0;
  double d = 0;
  std::string_view s;
  static TCellView Of(const TDataCell& c) { return {c.kind, c.i, c.d, c.s}; }
};

// One fetched row in the form the dataset keeps it: a table of cell offsets, then a kind byte
// and the value of each cell. A row source writes the cells of a row in column order, so
// values go from the database into the dataset's store with one copy.
class TRowWriter {
public:
  void Begin(int cells) {
    n_ = cells;
    i_ = 0;
    size_ = 0;
    reserve(4 * size_t(cells));
    size_ = 4 * size_t(cells);
  }
  void Null() { next(TDataCell::Null, 0); }
  void Int(int64_t v) { std::memcpy(next(TDataCell::Int, 8), &v, 8); }
  void Real(double v) { std::memcpy(next(TDataCell::Real, 8), &v, 8); }
  void Text(const char* p, size_t n) { bytes(TDataCell::Text, p, n); }
  void Blob(const char* p, size_t n) { bytes(TDataCell::Blob, p, n); }
  void Cell(const TDataCell& c);
  // Cells not written read as null.
  void Finish() {
    while (i_ < n_) Null();
  }
  const char* Data() const { return buf_.get(); }
  size_t Size() const { return size_; }
  int Count() const { return n_; }

private:
  char* next(TDataCell::Kind kind, size_t payload) {
    if (i_ >= n_) tooMany();
    uint32_t off = uint32_t(size_);
    std::memcpy(buf_.get() + 4 * size_t(i_), &off, 4);
    ++i_;
    if (size_ + 1 + payload > cap_) reserve(size_ + 1 + payload);
    char* p = buf_.get() + size_;
    *p = char(kind);
    size_ += 1 + payload;
    return p + 1;
  }
  void bytes(TDataCell::Kind kind, const char* p, size_t n) {
    char* q = next(kind, 4 + n);
    uint32_t len = uint32_t(n);
    std::memcpy(q, &len, 4);
    if (n) std::memcpy(q + 4, p, n);
  }
  void reserve(size_t n);
  [[noreturn]] static void tooMany();
  std::unique_ptr<char[]> buf_;
  size_t size_ = 0, cap_ = 0;
  int n_ = 0, i_ = 0;
};

// Date values to and from their stored text (ISO); an unreadable text gives 0.
String DateToStoreText(TDateTime d, TFieldType type);
TDateTime StoreTextToDate(std::string_view s);

// ---------------------------------------------------------------- field and index definitions

class TFieldDef : public TCollectionItem {
  QM_CLASS(TFieldDef, TCollectionItem)
public:
  explicit TFieldDef(TCollection* c) : TCollectionItem(c) {}
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  int FieldNo = 0;     // 1-based column of the result
  bool ReadOnly = false;
  int Precision = 0;
  String GetDisplayName() const override { return Name; }
  TClass FieldClass() const { return DefaultFieldClass(DataType); }
  // Creates the field object for this definition (owner, then DataSet set).
  TField* CreateField(TComponent* owner);
};

class TFieldDefs : public TOwnedCollection {
  QM_CLASS(TFieldDefs, TOwnedCollection)
public:
  explicit TFieldDefs(TDataSet* owner);
  TFieldDef* Items(int i) const { return static_cast<TFieldDef*>(TCollection::Items(i)); }
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
  TFieldDef* Add(const String& name, TFieldType type, int size = 0, bool required = false);
  int IndexOf(std::string_view name) const;  // ignores case; -1 when absent
  TFieldDef* Find(std::string_view name) const;  // EDatabaseError "Field '%s' not found"
  // Reads the definitions from the database without fetching rows.
  void Update();
  using TOwnedCollection::Update;
  bool Updated = false;

private:
  TDataSet* dataSet_;
};

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained };
using TIndexOptions = TSet<TIndexOption>;
const TEnumInfo& IndexOptionEnum();

class TIndexDef : public TCollectionItem {
  QM_CLASS(TIndexDef, TCollectionItem)
public:
  explicit TIndexDef(TCollection* c) : TCollectionItem(c) {}
  String Name;    // "" for the primary index
  String Fields;  // ";"-separated
  TIndexOptions Options;
  String DescFields, CaseInsFields, Expression;
  String GetDisplayName() const override { return Name; }
};

class TIndexDefs : public TOwnedCollection {
  QM_CLASS(TIndexDefs, TOwnedCollection)
public:
  explicit TIndexDefs(TDataSet* owner);
  TIndexDef* Items(int i) const { return static_cast<TIndexDef*>(TCollection::Items(i)); }
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }
  void Add(const String& name, const String& fields, TIndexOptions options);
  int IndexOf(std::string_view name) const;  // ignores case
  TIndexDef* Find(std::string_view name) const;  // EDatabaseError "Index '%s' not found"
  // The index whose leading fields are fields (ignoring case); nullptr when none.
  TIndexDef* GetIndexForFields(std::string_view fields, bool caseInsensitive) const;
  TIndexDef* FindIndexForFields(std::string_view fields) const;  // raises when none
  // Reads the definitions of the dataset's table from the database.
  void Update();
  using TOwnedCollection::Update;
  bool Updated = false;

private:
  TDataSet* dataSet_;
};

// ---------------------------------------------------------------- parameters

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
const TEnumInfo& ParamTypeEnum();

class TParam : public TCollectionItem {
  QM_CLASS(TParam, TCollectionItem)
public:
  explicit TParam(TCollection* c) : TCollectionItem(c) {}
  String Name;
  TFieldType DataType = ftUnknown;
  TParamType ParamType = ptUnknown;
  bool Bound = false;
  String GetDisplayName() const override { return Name; }

  bool IsNull() const { return value_.IsNull(); }
  void Clear();
  // Each setter sets DataType when none is declared yet; a declared type is kept (the value is
  // converted to it when the statement runs).
  void SetAsString(const String& v);
  void SetAsInteger(int64_t v);
  void SetAsSmallInt(int v);
  void SetAsFloat(double v);
  void SetAsCurrency(double v);
  void SetAsCurrency(Currency v);
  void SetAsDate(TDateTime v);
  void SetAsTime(TDateTime v);
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsBlob(const String& bytes);
  // Typed as the DataType already set (ftUnknown: a string); "" gives null.
  void SetText(const String& v);
  String AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  double AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  String Text() const { return AsString(); }
  // The value as a variant (Null when it has none); assigning sets DataType when none is set.
  Variant Value() const;
  void SetValue(const Variant& v);
  // Takes the field's value and type.
  void AssignField(TField* f);
  void AssignFieldValue(TField* f, const TDataCell& v);
  void Assign(TPersistent* src) override;
  const TDataCell& Cell() const { return value_; }
  void SetCell(const TDataCell& v) { value_ = v; Bound = true; }

  void DefineProperties(TFiler* filer) override;

private:
  void writeValue(TWriter* w) const;
  void readValue(TReader* r);
  TDataCell value_;
};

class TParams : public TCollection {
  QM_CLASS(TParams, TCollection)
public:
  explicit TParams(TPersistent* owner = nullptr);
  TParam* Items(int i) const { return static_cast<TParam*>(TCollection::Items(i)); }
  TParam* operator[](int i) const { return Items(i); }
  TParam* CreateParam(TFieldType type, const String& name, TParamType paramType);
  TParam* AddParam() { return static_cast<TParam*>(TCollection::Add()); }
  TParam* FindParam(std::string_view name) const;  // ignores case
  TParam* ParamByName(std::string_view name) const;  // EDatabaseError "Parameter '%s' not found"
  // Copies values of same-named parameters from src.
  void AssignValues(TParams* src);
  // Collects the ":name" parameters of sql in order of first appearance (when create is set
  // the list is rebuilt, keeping values by name); returns the statement with "?" markers when
  // wanted. Quoted text and "::" are not parameters.
  String ParseSQL(const String& sql, bool create);
  bool IsEqual(TParams* other) const;
  TPersistent* GetOwner() override { return owner_; }

private:
  TPersistent* owner_;
};

// ---------------------------------------------------------------- fields

class TField : public TComponent {
  QM_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* owner);
  ~TField() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  const String& FieldName() const { return fieldName_; }
  void SetFieldName(const String& v);
  TFieldType DataType() const { return dataType_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind k) { fieldKind_ = k; }
  int FieldNo() const { return fieldNo_; }  // 1-based column, 0 for calculated and lookup
  int Index() const;
  void SetIndex(int i);
  int Size() const { return size_; }
  virtual void SetSize(int v) { size_ = v; }
  int DataSize() const;
  bool Required() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  String DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const String& v);
  String DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const;
  void SetDisplayWidth(int v) { displayWidth_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  String EditMask;
  String DefaultExpression;
  String Origin;
  bool IsIndexField() const;
  bool Calculated() const { return fieldKind_ == fkCalculated; }
  void SetCalculated(bool v) { fieldKind_ = v ? fkCalculated : fkData; }
  bool Lookup() const { return fieldKind_ == fkLookup; }
  void SetLookup(bool v) { fieldKind_ = v ? fkLookup : fkData; }
  bool CanModify() const;

  // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose
  // LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* ds);
  String KeyFields, LookupKeyFields, LookupResultField;
  bool LookupCache = false;

  // Value access. A null reads as 0, 0.0, False or "".
  virtual bool IsNull() const;
  virtual void Clear();
  virtual String AsString() const;
  virtual int64_t AsInteger() const;
  virtual double AsFloat() const;
  virtual double AsCurrency() const;
  Currency AsCurrencyValue() const { return Currency::FromDouble(AsCurrency()); }
  virtual TDateTime AsDateTime() const;
  virtual bool AsBoolean() const;
  virtual void SetAsString(const String& v);
  virtual void SetAsInteger(int64_t v);
  virtual void SetAsFloat(double v);
  virtual void SetAsCurrency(double v);
  void SetAsCurrency(Currency v) { SetAsCurrency(v.ToDouble()); }
  virtual void SetAsDateTime(TDateTime v);
  virtual void SetAsBoolean(bool v);
  // The value as a variant: Null, or a number, date, Boolean or text by the field's type.
  Variant AsVariant() const;
  void SetAsVariant(const Variant& v);
  Variant Value() const { return AsVariant(); }
  void SetValue(const Variant& v) { SetAsVariant(v); }
  // The raw cell of the active record.
  TDataCell Cell() const;
  void SetCell(const TDataCell& v);
  // The value as the field edits it (Text) and shows it (DisplayText; DisplayFormat applies).
  String Text() const;
  void SetText(const String& v);
  String DisplayText() const;
  void FocusControl();
  void Assign(TPersistent* src) override;
  // Whether a value of c would fit (numeric range, text size).
  virtual bool IsValidChar(char32_t c) const { return true; }

  TEvent<TField*, String&, bool> OnGetText;
  TEvent<TField*, const String&> OnSetText;
  TEvent<TField*> OnChange;
  TEvent<TField*> OnValidate;

  // Streaming: a field is a child of its dataset in stored layouts.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void Notification(TComponent* c, TOperation op) override;

  // Used by the dataset.
  void Bind(int fieldNo) { fieldNo_ = fieldNo; }
  void SetDataTypeInternal(TFieldType t) { dataType_ = t; }

protected:
  virtual String GetText(bool displayText) const;
  virtual void SetTextValue(const String& v);
  // Converts a cell to what this field stores (cut to size and so on).
  virtual TDataCell Normalize(const TDataCell& v) const;
  const TDataCell* Data() const;  // nullptr when no active record
  // The cell as it lies in the dataset's store (see TDataSet::ActiveValue); false when no
  // active record.
  bool value(TCellView& v) const;
  [[noreturn]] void AccessError(const char* type) const;
  void SetDataType(TFieldType t) { dataType_ = t; }

  TDataSet* dataSet_ = nullptr;
  String fieldName_;
  TFieldType dataType_ = ftUnknown;
  TFieldKind fieldKind_ = fkData;
  int fieldNo_ = 0;
  int size_ = 0;
  bool required_ = false;
  bool readOnly_ = false;
  bool visible_ = true;
  String displayLabel_;
  int displayWidth_ = 0;
  TAlignment alignment_ = taLeftJustify;
  TDataSet* lookupDataSet_ = nullptr;

  friend class TDataSet;
};

class TStringField : public TField {
  QM_CLASS(TStringField, TField)
public:
  explicit TStringField(TComponent* owner);
  bool Transliterate = true;
  bool FixedChar = false;

protected:
  TDataCell Normalize(const TDataCell& v) const override;
};

class TWideStringField : public TStringField {
  QM_CLASS(TWideStringField, TStringField)
public:
  explicit TWideStringField(TComponent* owner);
};

class TGuidField : public TStringField {
  QM_CLASS(TGuidField, TStringField)
public:
  explicit TGuidField(TComponent* owner);
};

class TNumericField : public TField {
  QM_CLASS(TNumericField, TField)
public:
  explicit TNumericField(TComponent* owner);
  String DisplayFormat;
  String EditFormat;

protected:
  String GetText(bool displayText) const override;
};

class TIntegerField : public TNumericField {
  QM_CLASS(TIntegerField, TNumericField)
public:
  explicit TIntegerField(TComponent* owner);
  int MinValue = 0, MaxValue = 0;

protected:
  TDataCell Normalize(const TDataCell& v) const override;
};

class TSmallintField : public TIntegerField {
  QM_CLASS(TSmallintField, TIntegerField)
public:
  explicit TSmallintField(TComponent* owner);
};

class TWordField : public TIntegerField {
  QM_CLASS(TWordField, TIntegerField)
public:
  explicit TWordField(TComponent* owner);
};

// Assigned by the table on post; read-only to the program.
class TAutoIncField : public TIntegerField {
  QM_CLASS(TAutoIncField, TIntegerField)
public:
  explicit TAutoIncField(TComponent* owner);
};

class TLargeintField : public TNumericField {
  QM_CLASS(TLargeintField, TNumericField)
public:
  explicit TLargeintField(TComponent* owner);

protected:
  TDataCell Normalize(const TDataCell& v) const override;
};

class TFloatField : public TNumericField {
  QM_CLASS(TFloatField, TNumericField)
public:
  explicit TFloatField(TComponent* owner);
  bool Currency() const { return currency_; }
  void SetCurrency(bool v) { currency_ = v; }
  int Precision = 15;
  // Both zero: any value.
  double MinValue = 0, MaxValue = 0;

protected:
  String GetText(bool displayText) const override;
  TDataCell Normalize(const TDataCell& v) const override;
  bool currency_ = false;
};

class TCurrencyField : public TFloatField {
  QM_CLASS(TCurrencyField, TFloatField)
public:
  explicit TCurrencyField(TComponent* owner);
};

class TBCDField : public TNumericField {
  QM_CLASS(TBCDField, TNumericField)
public:
  explicit TBCDField(TComponent* owner);
  bool Currency = false;
  int Precision = 0;

protected:
  String GetText(bool displayText) const override;
  TDataCell Normalize(const TDataCell& v) const override;
};

class TFMTBCDField : public TBCDField {
  QM_CLASS(TFMTBCDField, TBCDField)
public:
  explicit TFMTBCDField(TComponent* owner);
};

class TBooleanField : public TField {
  QM_CLASS(TBooleanField, TField)
public:
  explicit TBooleanField(TComponent* owner);
  String DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const String& v) { displayValues_ = v; }

protected:
  String GetText(bool displayText) const override;
  void SetTextValue(const String& v) override;
  TDataCell Normalize(const TDataCell& v) const override;

private:
  String displayValues_;
};

class TDateTimeField : public TField {
  QM_CLASS(TDateTimeField, TField)
public:
  explicit TDateTimeField(TComponent* owner);
  String DisplayFormat;

protected:
  String GetText(bool displayText) const override;
  void SetTextValue(const String& v) override;
  TDataCell Normalize(const TDataCell& v) const override;
};

class TDateField : public TDateTimeField {
  QM_CLASS(TDateField, TDateTimeField)
public:
  explicit TDateField(TComponent* owner);
};

class TTimeField : public TDateTimeField {
  QM_CLASS(TTimeField, TDateTimeField)
public:
  explicit TTimeField(TComponent* owner);
};

class TSQLTimeStampField : public TDateTimeField {
  QM_CLASS(TSQLTimeStampField, TDateTimeField)
public:
  explicit TSQLTimeStampField(TComponent* owner);
};

class TBinaryField : public TField {
  QM_CLASS(TBinaryField, TField)
public:
  explicit TBinaryField(TComponent* owner);
};

class TBytesField : public TBinaryField {
  QM_CLASS(TBytesField, TBinaryField)
public:
  explicit TBytesField(TComponent* owner);
};

class TVarBytesField : public TBytesField {
  QM_CLASS(TVarBytesField, TBytesField)
public:
  explicit TVarBytesField(TComponent* owner);
};

class TBlobField : public TField {
  QM_CLASS(TBlobField, TField)
public:
  explicit TBlobField(TComponent* owner);
  TFieldType BlobType() const { return dataType_; }
  void SetBlobType(TFieldType t) { dataType_ = t; }
  // The bytes as stored.
  String Bytes() const;
  void SetBytes(const String& bytes);
  void LoadFromStream(TStream& s);
  void SaveToStream(TStream& s) const;
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path) const;
  int BlobSize() const;
  bool Modified() const;
  // TStrings (memo lines) to and from the field; other kinds of source go through
  // Assign/AssignTo of their own classes (pictures).
  void Assign(TPersistent* src) override;
  void AssignTo(TPersistent* dest) override;

protected:
  String GetText(bool displayText) const override;
};

class TMemoField : public TBlobField {
  QM_CLASS(TMemoField, TBlobField)
public:
  explicit TMemoField(TComponent* owner);

protected:
  String GetText(bool displayText) const override;
};

class TGraphicField : public TBlobField {
  QM_CLASS(TGraphicField, TBlobField)
public:
  explicit TGraphicField(TComponent* owner);
};

class TVariantField : public TField {
  QM_CLASS(TVariantField, TField)
public:
  explicit TVariantField(TComponent* owner);
};

class TAggregateField : public TField {
  QM_CLASS(TAggregateField, TField)
public:
  explicit TAggregateField(TComponent* owner);
  String Expression;
  bool Active = false;
};

class TObjectField : public TField {
  QM_CLASS(TObjectField, TField)
public:
  explicit TObjectField(TComponent* owner);
};

class TADTField : public TObjectField {
  QM_CLASS(TADTField, TObjectField)
public:
  explicit TADTField(TComponent* owner);
};

class TArrayField : public TObjectField {
  QM_CLASS(TArrayField, TObjectField)
public:
  explicit TArrayField(TComponent* owner);
};

class TDataSetField : public TObjectField {
  QM_CLASS(TDataSetField, TObjectField)
public:
  explicit TDataSetField(TComponent* owner);
};

class TReferenceField : public TObjectField {
  QM_CLASS(TReferenceField, TObjectField)
public:
  explicit TReferenceField(TComponent* owner);
};

class TInterfaceField : public TField {
  QM_CLASS(TInterfaceField, TField)
public:
  explicit TInterfaceField(TComponent* owner);
};

class TIDispatchField : public TInterfaceField {
  QM_CLASS(TIDispatchField, TInterfaceField)
public:
  explicit TIDispatchField(TComponent* owner);
};

// The fields of a dataset in their order.
class TFields {
public:
  explicit TFields(TDataSet* ds) : dataSet_(ds) {}
  int Count() const { return int(list_.size()); }
  TField* operator[](int i) const { return Fields(i); }
  TField* Fields(int i) const;  // EListError when out of range
  TField* FindField(std::string_view name) const;  // ignores case
  TField* FieldByName(std::string_view name) const;  // EDatabaseError "Field '%s' not found"
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* f) const;
  void Add(TField* f);
  void Remove(TField* f);
  void Clear() { list_.clear(); }
  void Move(int from, int to);
  TDataSet* DataSet() const { return dataSet_; }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

private:
  TDataSet* dataSet_;
  std::vector<TField*> list_;
};

// ---------------------------------------------------------------- TDataSet

using TDataSetNotifyEvent = TEvent<TDataSet*>;

class TDataSet : public TComponent {
  QM_CLASS(TDataSet, TComponent)
public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  // Opening and state.
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool v);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }
  bool IsEmpty() const;
  virtual bool CanModify() const { return false; }
  void CheckActive() const;    // EDatabaseError "Cannot perform this operation on a closed dataset"
  void CheckInactive() const;  // EDatabaseError "Cannot perform this operation on an open dataset"
  void CheckBrowseMode();      // posts a pending edit

  // Navigation. Next past the last row sets Eof and keeps the last row current; Prior before
  // the first sets Bof and keeps the first. An empty dataset has both.
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // Rows of the open dataset (all fetched on the first call; with a row window, counted by the
  // database where it can).
  int RecordCount() const;
  // Reads every remaining row.
  void FetchAll();
  // A run that reads forward keeps only this many rows behind the cursor once the rows read
  // take more than keepBytes (0 rows, the default: every row read stays). Moving back past
  // them, First and bookmarks still work: the rows are read again from the database.
  void SetRowWindow(int rowsBehind, size_t keepBytes = 16 << 20);
  int RowWindow() const;
  int RecNo() const;  // 1-based; 0 when empty or in insert
  void SetRecNo(int v);
  void Refresh();  // re-reads the rows and keeps the current one when it is still there
  void Resync() { Refresh(); }
  // Runs the statement again and reads from its first row, as opening would, but keeps the
  // fields and what was set on them (labels, formats, events); the cursor is on the first row.
  void ReadAgain();
  // Closes and opens again, raising what a close and an open raise (AfterOpen among them), but
  // keeps the fields and what was set on them, as ReadAgain does.
  void Reopen();

  // Editing.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void ClearFields();
  void InsertRecord(const std::vector<String>& values);
  void AppendRecord(const std::vector<String>& values);
  void UpdateRecord();  // asks the linked controls to write their values

  // Fields.
  TFields& Fields() { return fields_; }
  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  TField* FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
  TFieldDefs& FieldDefs() { return *fieldDefs_; }
  // Whether the fields are persistent (declared) rather than made on open.
  bool DefaultFields() const { return defaultFields_; }
  void GetFieldNames(TStrings* list) const;
  // Fills FieldDefs from the database when they are not known yet.
  void UpdateFieldDefs();
  bool AutoCalcFields = true;

  // Locate and lookup: the first row in the dataset's order whose fields (";"-separated) match.
  // Without options the whole value must match case-sensitively. Numbers and dates compare
  // by value. The cursor stays put when nothing matches.
  bool Locate(const String& keyFields, const String& keyValue, TLocateOptions options);
  bool Locate(const String& keyFields, const std::vector<String>& keyValues, TLocateOptions options);
  // The result fields' text of the first matching row (";"-joined for several), "" when none;
  // the cursor does not move.
  String Lookup(const String& keyFields, const String& keyValue, const String& resultFields);
  // Same, as the raw cell of one result field (Null when none).
  TDataCell LookupCell(const String& keyFields, const std::vector<String>& keyValues,
                       const String& resultField);

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& b);  // EDatabaseError "Record not found" when gone
  void FreeBookmark(TBookmark& b) { b.clear(); }
  bool BookmarkValid(const TBookmark& b) const;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& b) { GotoBookmark(b); }

  // Controls: while disabled (counted), linked sources hear nothing; enabling sends one change.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  // Grows whenever the rows or their values may have changed: every data event but a move of
  // the cursor, and every reading of the rows from the database again. Equal counts say a list
  // built from the rows still shows them.
  uint64_t ChangeCount() const { return changes_; }

  // Filter: the class library's filter expressions (comparisons, and/or/not, quoted strings,
  // "*" at the end of a string for a prefix) plus OnFilterRecord.
  String Filter() const { return filter_; }
  void SetFilter(const String& v);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool v);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions v);

  // Linked data sources.
  virtual TDataSource* DataSource() const;  // the master source (queries and tables override)
  bool IsLinkedTo(TDataSource* ds) const;

  // Events.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TEvent<TDataSet*, bool&> OnFilterRecord;

  // Streaming: fields are children of their dataset.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void Loaded() override;
  void Notification(TComponent* c, TOperation op) override;

  // Used by fields, links and subclasses.
  const TDataCell* ActiveCell(const TField* f) const;
  // The same cell read in place (no decoded copy): every field read of every row comes here.
  // False where ActiveCell gives none.
  bool ActiveValue(const TField* f, TCellView& v) const;
  void SetFieldCell(TField* f, const TDataCell& v);
  void AddField(TField* f);
  void RemoveField(TField* f);
  void AddDataSource(TDataSource* s);
  void RemoveDataSource(TDataSource* s);
  // Shows another row to field reads without moving the cursor (grids draw rows this way);
  // 0 goes back to the current row.
  void SetDisplayRecord(int recNo);
  int DisplayRecord() const { return displayRec_; }
  void DataEvent(TDataEvent event, intptr_t info);
  // Whether rows remain to be read from the database.
  bool Fetching() const;

protected:
  using TComponent::Insert;  // the owner list's, beside the editing Insert()
  // Subclass hooks over the row source.
  virtual void InternalOpen() = 0;   // prepare; fill FieldDefs
  virtual void InternalClose() = 0;
  // Writes the next row (one cell per FieldDef) and gives its key; false at the end.
  virtual bool FetchRow(TRowWriter& row, int64_t& key) = 0;
  // Writes the edited row; on return cells/key hold the row as stored.
  virtual void InternalPost(std::vector<TDataCell>& cells, int64_t& key, bool inserting);
  virtual void InternalDelete(int64_t key);
  // The number of rows the open statement gives, counted by the database; -1 when unknown.
  virtual int CountRows() { return -1; }
  virtual void InternalInitRecord(std::vector<TDataCell>& cells);  // defaults of a new row
  // The extra WHERE text of Filter for the subclass's SQL, "" when none.
  String FilterSQL() const;
  virtual void FilterChanged();
  virtual void MasterChanged() {}
  // After InternalClose when the dataset closes for good (a requery keeps the connection).
  virtual void ReleaseResources() {}
  virtual void UpdateIndexDefs() {}
  bool IsCursorOpen() const { return cursorOpen_; }
  void SetState(TDataSetState s);
  void CreateFields();
  void BindFields();
  void DestroyDefaultFields();
  void ReopenKeeping(int64_t key);
  // Raises when the statement cannot be closed, prepared or read again now (its connection is
  // inside a step), before anything of the dataset changes.
  virtual void CheckStatementFree() {}
  // Puts the cursor on a row just posted. The default runs the query again and finds the row;
  // a subclass that knows its order may place it in the rows already read.
  virtual void PlacePostedRow(int64_t key) { ReopenKeeping(key); }
  // The rows read so far, for PlacePostedRow (all of them: none let go by a row window).
  bool AllRowsFetched() const;
  int CachedRowCount() const;
  int64_t CachedKey(int row) const;
  TDataCell CachedCell(int row, int col) const;
  void DropCachedRow(int row);
  // Stores the cells as row pos and makes it the current row.
  void InsertCachedRow(const std::vector<TDataCell>& cells, int64_t key, int pos);
  [[noreturn]] void DatabaseError(const String& msg) const;
  bool streamedActive_ = false;
  bool defsOnly_ = false;  // InternalOpen only describes the columns

private:
  friend struct TDataSetImpl;
  friend class TFieldDefs;
  friend class TIndexDefs;
  std::unique_ptr<TDataSetImpl> d_;
  TDataSetState state_ = dsInactive;
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  bool cursorOpen_ = false;
  bool defaultFields_ = true;
  int disableCount_ = 0;
  int displayRec_ = 0;
  String filter_;
  bool filtered_ = false;
  TFilterOptions filterOptions_;
  TFields fields_;
  std::unique_ptr<TFieldDefs> fieldDefs_;
  std::vector<TDataSource*> sources_;
  bool pendingChange_ = false;
  uint64_t changes_ = 0;
  bool moving_ = false;  // the event raised next tells of a move of the cursor only
  // Raises an event that tells of a move of the cursor only (not counted as a change).
  void movedEvent(TDataEvent event);
};
