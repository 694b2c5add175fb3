#pragma once
// The report expression language: typed results, the prefix-ordered element list and the
// evaluator that parses an expression once and evaluates it as often as asked.
//
// Faults of parsing and evaluation never raise: they become results of kind resError that
// carry a message and pass through operators like any other value.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/classes.h"

class TDataSet;
class TField;
class TQRFiFo;
class TQREvEnvironment;
class TQREvElementFunction;

enum TQREvResultType : uint8_t { resInt, resDouble, resString, resBool, resError };

// Texts in results are cut to this many characters.
constexpr int QRMaxResultLength = 255;
// Longer expression texts, or ones nested deeper, evaluate to an error.
constexpr size_t QRMaxExpressionLength = 64 * 1024;
constexpr int QRMaxNesting = 256;

// The value of an expression. Only the member that Kind names is meaningful; StrResult also
// carries an error's message.
struct TQREvResult {
  TQREvResultType Kind = resInt;
  int32_t IntResult = 0;
  double DblResult = 0;
  String StrResult;
  bool BooResult = false;

  static TQREvResult Int(int32_t v);
  static TQREvResult Float(double v);
  static TQREvResult Str(std::string_view v);  // cut to QRMaxResultLength characters
  static TQREvResult Bool(bool v);
  static TQREvResult Error(std::string_view message);
  // Cuts StrResult to QRMaxResultLength characters without splitting a UTF-8 sequence. A text of
  // at most that many bytes has at most that many characters: the common case is one test.
  void CutString() {
    if (StrResult.size() > size_t(QRMaxResultLength)) CutLongString();
  }
  void CutLongString();
  // As a new result (the integer 0), keeping the text's storage.
  void Clear() {
    Kind = resInt;
    IntResult = 0;
    DblResult = 0;
    StrResult.clear();
    BooResult = false;
  }
  // In-place setters for the evaluation path: they leave the text storage alone.
  void SetInt(int32_t v) {
    Kind = resInt;
    IntResult = v;
  }
  void SetFloat(double v) {
    Kind = resDouble;
    DblResult = v;
  }
  void SetBool(bool v) {
    Kind = resBool;
    BooResult = v;
  }
  // Copies o, its text only when o's kind uses it.
  void CopyFrom(const TQREvResult& o) {
    Kind = o.Kind;
    IntResult = o.IntResult;
    DblResult = o.DblResult;
    BooResult = o.BooResult;
    if (o.Kind == resString || o.Kind == resError) StrResult = o.StrResult;
  }
};

// Integer as digits, float in the general format with 15 digits, boolean as True or False.
String QRResultToString(const TQREvResult& r);
// "INTEGER", "FLOAT", "STRING", "BOOLEAN" or "ERROR".
String QRResultTypeName(TQREvResultType k);

// One result held as an object (argument lists of functions).
class TQREvResultClass : public TObject {
public:
  TQREvResultClass() = default;
  explicit TQREvResultClass(TQREvResult r) : EvResult(std::move(r)) {}
  TQREvResult EvResult;
};

// ---------------------------------------------------------------- elements

// One step of a prepared expression. An element's Value takes the elements of its own
// operands from the list as it needs them, so evaluation is one walk over the prefix list.
class TQREvElement : public TObject {
  QM_CLASS(TQREvElement, TObject)
public:
  TQREvElement() = default;
  virtual void Value(TQRFiFo* fifo, TQREvResult& result) {}
  virtual void Reset() {}
  bool IsAggreg = false;
  bool EndsArguments = false;  // set by the argument-end marker only
};

enum TQREvOperator : uint8_t {
  opLess, opLessOrEqual, opGreater, opGreaterOrEqual, opEqual, opUnequal,
  opPlus, opMinus, opOr, opMul, opDiv, opAnd
};

class TQREvElementOperator : public TQREvElement {
  QM_CLASS(TQREvElementOperator, TQREvElement)
public:
  explicit TQREvElementOperator(TQREvOperator op = opPlus) : OpCode(op) {}
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  TQREvOperator OpCode;
};

// The negation of the boolean operand that follows it.
class TQREvElementNot : public TQREvElement {
  QM_CLASS(TQREvElementNot, TQREvElement)
public:
  TQREvElementNot() = default;
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
};

class TQREvElementConstant : public TQREvElement {
  QM_CLASS(TQREvElementConstant, TQREvElement)
public:
  TQREvElementConstant() = default;
  explicit TQREvElementConstant(TQREvResult c) : Constant(std::move(c)) {}
  void Value(TQRFiFo* fifo, TQREvResult& result) override { result.CopyFrom(Constant); }
  TQREvResult Constant;
};

class TQREvElementString : public TQREvElement {
  QM_CLASS(TQREvElementString, TQREvElement)
public:
  TQREvElementString() = default;
  explicit TQREvElementString(std::string_view text);
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  void SetText(std::string_view text);
  const String& Text() const { return text_; }

private:
  String text_;
};

// A field of one of the evaluator's datasets, bound by name: when its field object goes (the
// dataset closed, or reopened with its columns in another order) the field is found again by
// name the next time it is read, or the value is an error when the dataset has none of that name.
class TQREvElementDataField : public TQREvElement {
  QM_CLASS(TQREvElementDataField, TQREvElement)
public:
  TQREvElementDataField() = default;
  // watcher (the evaluator's) hears when the field objects it reads go; without one, fields
  // that the dataset makes each time it opens are looked up by name on every read.
  explicit TQREvElementDataField(TField* field, TComponent* watcher = nullptr);
  void Value(TQRFiFo* fifo, TQREvResult& result) override;
  // The field object went; the next read finds the field again by name.
  void FieldGone() {
    Field = nullptr;
    kindOf_ = nullptr;
  }
  const String& FieldName() const { return name_; }
  TDataSet* DataSet = nullptr;
  int FieldNo = -1;  // index in the dataset's field list when last bound
  TField* Field = nullptr;

private:
  void bind(TField* f);
  TComponent* watcher_ = nullptr;
  enum Kind : uint8_t { fkUnknownKind, fkStr, fkInt, fkFloat, fkBool, fkDate };
  static Kind KindOf(TField* f);
  String name_;  // for messages: the field object may be gone
  TField* kindOf_ = nullptr;  // the field kind_ was worked out for (its class is fixed)
  Kind kind_ = fkUnknownKind;
};

// Ends the argument elements of a function.
class TQREvElementArgumentEnd : public TQREvElement {
  QM_CLASS(TQREvElementArgumentEnd, TQREvElement)
public:
  TQREvElementArgumentEnd() { EndsArguments = true; }
};

class TQREvElementError : public TQREvElement {
  QM_CLASS(TQREvElementError, TQREvElement)
public:
  TQREvElementError() = default;
  explicit TQREvElementError(std::string_view message) : Message(message) {}
  void Value(TQRFiFo* fifo, TQREvResult& result) override { result = TQREvResult::Error(Message); }
  String Message;
};

// ---------------------------------------------------------------- element list

// The prepared expression: its elements in prefix order (owned) and a read position.
class TQRFiFo : public TObject {
public:
  TQRFiFo() = default;
  ~TQRFiFo() override;
  TQRFiFo(const TQRFiFo&) = delete;
  TQRFiFo& operator=(const TQRFiFo&) = delete;
  void Put(TQREvElement* e) { items_.push_back(e); }
  // The element at the read position (advancing), or nullptr when the list is exhausted.
  TQREvElement* Get() { return pos_ < items_.size() ? items_[pos_++] : nullptr; }
  void Start() { pos_ = 0; }
  int Count() const { return int(items_.size()); }
  TQREvElement* Items(int i) const { return items_[size_t(i)]; }
  void Clear();
  bool Aggregate = false;

private:
  std::vector<TQREvElement*> items_;
  size_t pos_ = 0;
};

// Evaluates the next element of the list into result (an error when the list is exhausted).
void QREvalNext(TQRFiFo* fifo, TQREvResult& result);

// ---------------------------------------------------------------- evaluator

// DataSets is a list of TDataSet* whose fields names may refer to; the report hands it the
// datasets it knows. Environment is searched for variables before the global environment.
// A prepared evaluator watches the datasets and fields its expression reads: when such a dataset
// is freed the evaluator is unprepared (and the dataset taken out of its own list, if it has one).
namespace qrexpr {
// What the outermost evaluation on this thread may spend on computing variables (elements of
// their expressions): variables that name each other many times grow exponentially and would
// hold a run for minutes. False once the budget is spent; the next outermost evaluation starts
// afresh.
bool ChargeVariableSteps(int steps);
inline constexpr int64_t VariableStepBudget = int64_t(1) << 17;
}  // namespace qrexpr

// An evaluation stopped once its budget was spent. It is raised through the evaluation, not
// kept as a value: a run stops with it rather than print a result it never finished.
class EQREvaluationStopped : public Exception {
public:
  using Exception::Exception;
};

class TQREvaluator : public TObject {
public:
  TQREvaluator();
  ~TQREvaluator() override;
  TQREvaluator(const TQREvaluator&) = delete;
  TQREvaluator& operator=(const TQREvaluator&) = delete;

  // Reading creates an owned empty list when none is set.
  TList* DataSets();
  TList* GetDataSets() { return DataSets(); }
  void SetDataSets(TList* list);
  TQREvEnvironment* Environment = nullptr;

  void Prepare(std::string_view expression);
  void Unprepare();
  bool Prepared() const { return prepared_; }
  // Raises Exception "Evaluator not prepared" when not prepared.
  TQREvResult Value();
  // The same into result, whose text storage is reused (a value compared row after row).
  void Value(TQREvResult& result);
  void Reset();
  // Evaluates once in aggregate mode so that aggregate functions take the current record.
  void DoAggregate();
  bool IsAggregate() const;
  void SetAggregate(bool v);
  // Prepare, Value, Unprepare.
  TQREvResult Calculate(std::string_view expression);
  // The prepared list (nullptr while unprepared).
  TQRFiFo* FiFo() const { return fifo_; }

protected:
  // Parser steps that append elements.
  virtual void EvalFunction(std::string_view name, std::string_view arguments);
  virtual void EvalVariable(std::string_view name);
  void Append(TQREvElement* e) { fifo_->Put(e); }

private:
  enum Level { lvRelational, lvAdditive, lvMultiplicative, lvFactor };
  // Parses an operand one nesting level deeper than the text that holds it.
  void ParseOperand(Level level, std::string_view t);
  void ParseRelational(std::string_view t);
  void ParseAdditive(std::string_view t);
  void ParseMultiplicative(std::string_view t);
  void ParseFactor(std::string_view t);
  void ParseNumber(std::string_view t);
  void ParseFunctionReference(std::string_view t);
  void LookupVariable(std::string_view name);
  TField* FindDataField(std::string_view name);
  // The watcher of the datasets and fields read (made when first needed); forgetting them all.
  TComponent* Watcher();
  void ForgetWatched();
  void ComponentGone(TComponent* c);

  // The expression's one element when it is a built-in total over fields and constants alone
  // (SUM(X), COUNT): an aggregate pass hands it the record without working out any value.
  TQREvElementFunction* soleTotal_ = nullptr;
  void findSoleTotal();

  TComponent* watcher_ = nullptr;
  TList* ownDataSets_ = nullptr;
  TList* dataSets_ = nullptr;
  TQRFiFo* fifo_ = nullptr;
  bool prepared_ = false;
  int depth_ = 0;  // nesting of the text being parsed
  bool tooDeep_ = false;
};

// Separates function arguments.
constexpr char QRArgumentSeparator = ',';
