#include "report/engine/qrexpr.h"

#include <cmath>
#include <cstring>

#include "report/engine/qrenvironment.h"
#include "report/engine/qrexprtexts.h"
#include "report/engine/qrmessages.h"
#include "report/engine/qrfunctions.h"

QM_DEFINE_CLASS(TQREvElement) {}
QM_DEFINE_CLASS(TQREvElementOperator) {}
QM_DEFINE_CLASS(TQREvElementNot) {}
QM_DEFINE_CLASS(TQREvElementConstant) {}
QM_DEFINE_CLASS(TQREvElementString) {}
QM_DEFINE_CLASS(TQREvElementDataField) {}
QM_DEFINE_CLASS(TQREvElementArgumentEnd) {}
QM_DEFINE_CLASS(TQREvElementError) {}

// ---------------------------------------------------------------- results

TQREvResult TQREvResult::Int(int32_t v) {
  TQREvResult r;
  r.Kind = resInt;
  r.IntResult = v;
  return r;
}

TQREvResult TQREvResult::Float(double v) {
  TQREvResult r;
  r.Kind = resDouble;
  r.DblResult = v;
  return r;
}

TQREvResult TQREvResult::Str(std::string_view v) {
  TQREvResult r;
  r.Kind = resString;
  r.StrResult = String(v);
  r.CutString();
  return r;
}

TQREvResult TQREvResult::Bool(bool v) {
  TQREvResult r;
  r.Kind = resBool;
  r.BooResult = v;
  return r;
}

TQREvResult TQREvResult::Error(std::string_view message) {
  TQREvResult r = Str(message);
  r.Kind = resError;
  return r;
}

void TQREvResult::CutLongString() { StrResult = Utf8Truncate(StrResult, QRMaxResultLength); }

String QRResultToString(const TQREvResult& r) {
  switch (r.Kind) {
    case resInt: return IntToStr(r.IntResult);
    case resDouble: return FloatToStr(r.DblResult);
    case resBool: return r.BooResult ? QRMessage(SqrTrue) : QRMessage(SqrFalse);
    default: return r.StrResult;
  }
}

String QRResultTypeName(TQREvResultType k) {
  switch (k) {
    case resInt: return "INTEGER";
    case resDouble: return "FLOAT";
    case resString: return "STRING";
    case resBool: return "BOOLEAN";
    default: return "ERROR";
  }
}

// ---------------------------------------------------------------- element list

TQRFiFo::~TQRFiFo() { Clear(); }

void TQRFiFo::Clear() {
  std::vector<TQREvElement*> old;
  old.swap(items_);
  pos_ = 0;
  for (TQREvElement* e : old) e->Free();
}

void QREvalNext(TQRFiFo* fifo, TQREvResult& result) {
  TQREvElement* e = fifo ? fifo->Get() : nullptr;
  if (!e) {
    result = TQREvResult::Error(qrexpr::MissingOperand);
    return;
  }
  e->Value(fifo, result);
}

// ---------------------------------------------------------------- operators

namespace {

const char* OperatorText(TQREvOperator op) {
  switch (op) {
    case opLess: return "<";
    case opLessOrEqual: return "<=";
    case opGreater: return ">";
    case opGreaterOrEqual: return ">=";
    case opOr: return "OR";
    case opAnd: return "AND";
    default: return "";
  }
}

TQREvResult Incompatible(TQREvOperator op, const String& kind) {
  return TQREvResult::Error(Format(QRMessage(SqrOperatorNotCompatible), {OperatorText(op), kind}));
}

TQREvResult Cannot(TQREvOperator op, const String& kind) {
  String verb = op == opPlus    ? QRMessage(SqrAdd)
                     : op == opMinus ? QRMessage(SqrSubtract)
                     : op == opMul   ? QRMessage(SqrMultiply)
                                     : QRMessage(SqrDivide);
  return TQREvResult::Error(Format(QRMessage(SqrCannotOperate), {verb, kind}));
}

// Wrapping 32-bit arithmetic without signed overflow.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

template <class T>
bool Compare(TQREvOperator op, const T& a, const T& b) {
  switch (op) {
    case opLess: return a < b;
    case opLessOrEqual: return a <= b;
    case opGreater: return a > b;
    case opGreaterOrEqual: return a >= b;
    case opEqual: return a == b;
    default: return a != b;
  }
}

bool IsComparison(TQREvOperator op) { return op <= opUnequal; }

void ApplyInt(TQREvOperator op, int32_t a, int32_t b, TQREvResult& result) {
  if (IsComparison(op)) {
    result.SetBool(Compare(op, a, b));
    return;
  }
  switch (op) {
    case opPlus: result.SetInt(WrapAdd(a, b)); break;
    case opMinus: result.SetInt(WrapSub(a, b)); break;
    case opMul: result.SetInt(WrapMul(a, b)); break;
    case opOr: result.SetInt(a | b); break;
    case opAnd: result.SetInt(a & b); break;
    default:  // opDiv
      if (b == 0) result = TQREvResult::Error(QRMessage(SqrCannotDivideByZero));
      else result.SetFloat(double(a) / double(b));
  }
}

void ApplyFloat(TQREvOperator op, double a, double b, TQREvResult& result) {
  if (IsComparison(op)) {
    result.SetBool(Compare(op, a, b));
    return;
  }
  switch (op) {
    case opPlus: result.SetFloat(a + b); break;
    case opMinus: result.SetFloat(a - b); break;
    case opMul: result.SetFloat(a * b); break;
    case opOr:
    case opAnd: result = Incompatible(op, QRMessage(SqrNumeric)); break;
    default:  // opDiv
      if (b == 0.0) result = TQREvResult::Error(QRMessage(SqrCannotDivideByZero));
      else result.SetFloat(a / b);
  }
}

void ApplyString(TQREvOperator op, TQREvResult& l, const TQREvResult& r, TQREvResult& result) {
  if (IsComparison(op)) {
    // Character codes one by one; a common prefix puts the shorter first.
    int c = l.StrResult.compare(r.StrResult);
    result = TQREvResult::Bool(Compare(op, c, 0));
    return;
  }
  switch (op) {
    case opPlus:
      l.StrResult += r.StrResult;
      l.CutString();
      result = std::move(l);
      break;
    case opOr:
    case opAnd: result = Incompatible(op, QRMessage(SqrString)); break;
    default: result = Cannot(op, QRMessage(SqrString));
  }
}

void ApplyBool(TQREvOperator op, bool a, bool b, TQREvResult& result) {
  switch (op) {
    case opEqual: result = TQREvResult::Bool(a == b); break;
    case opUnequal: result = TQREvResult::Bool(a != b); break;
    case opOr: result = TQREvResult::Bool(a || b); break;
    case opAnd: result = TQREvResult::Bool(a && b); break;
    case opLess:
    case opLessOrEqual:
    case opGreater:
    case opGreaterOrEqual: result = Incompatible(op, QRMessage(SqrBoolean)); break;
    default: result = Cannot(op, QRMessage(SqrBoolean));
  }
}

}  // namespace

void TQREvElementOperator::Value(TQRFiFo* fifo, TQREvResult& result) {
  TQREvResult l, r;
  QREvalNext(fifo, l);
  QREvalNext(fifo, r);
  if (l.Kind == resError) {
    result = std::move(l);
    return;
  }
  if (r.Kind == resError) {
    result = std::move(r);
    return;
  }
  if (l.Kind != r.Kind) {
    if (l.Kind == resInt && r.Kind == resDouble) {
      l.SetFloat(l.IntResult);
    } else if (l.Kind == resDouble && r.Kind == resInt) {
      r.SetFloat(r.IntResult);
    } else {
      l = TQREvResult::Str(QRResultToString(l));
      r = TQREvResult::Str(QRResultToString(r));
    }
  }
  switch (l.Kind) {
    case resInt: ApplyInt(OpCode, l.IntResult, r.IntResult, result); break;
    case resDouble: ApplyFloat(OpCode, l.DblResult, r.DblResult, result); break;
    case resString: ApplyString(OpCode, l, r, result); break;
    default: ApplyBool(OpCode, l.BooResult, r.BooResult, result); break;
  }
}

void TQREvElementNot::Value(TQRFiFo* fifo, TQREvResult& result) {
  QREvalNext(fifo, result);
  if (result.Kind == resBool) result.SetBool(!result.BooResult);
  else result = TQREvResult::Error(QRMessage(SqrInvalidNot));
}

TQREvElementString::TQREvElementString(std::string_view text) { SetText(text); }

void TQREvElementString::SetText(std::string_view text) {
  text_ = Utf8Truncate(text, QRMaxResultLength);
}

void TQREvElementString::Value(TQRFiFo* fifo, TQREvResult& result) {
  result.Kind = resString;
  result.StrResult = text_;
}

// ---------------------------------------------------------------- evaluator

TQREvaluator::TQREvaluator() = default;

TQREvaluator::~TQREvaluator() {
  if (prepared_) Unprepare();
  delete watcher_;
  delete fifo_;
  if (ownDataSets_ && dataSets_ == ownDataSets_) delete ownDataSets_;
}

TList* TQREvaluator::DataSets() {
  if (!dataSets_) {
    ownDataSets_ = new TList;
    dataSets_ = ownDataSets_;
  }
  return dataSets_;
}

void TQREvaluator::SetDataSets(TList* list) {
  if (ownDataSets_ && dataSets_ == ownDataSets_ && list != ownDataSets_) {
    delete ownDataSets_;
    ownDataSets_ = nullptr;
  }
  dataSets_ = list;
}

void TQREvaluator::Prepare(std::string_view expression) {
  if (prepared_) Unprepare();
  QRGlobalEnvironment()->Prepare();
  fifo_ = new TQRFiFo;
  depth_ = 0;
  tooDeep_ = false;
  try {
    if (expression.size() > QRMaxExpressionLength) Append(new TQREvElementError(qrexpr::TooLong));
    else if (expression.empty()) ParseRelational("' '");
    else ParseRelational(expression);
    if (tooDeep_) {
      fifo_->Clear();
      Append(new TQREvElementError(qrexpr::TooDeep));
    }
  } catch (const std::exception& e) {
    // A function class whose constructor raises: the expression holds the fault.
    fifo_->Clear();
    Append(new TQREvElementError(e.what()));
  }
  prepared_ = true;
  findSoleTotal();
}

void TQREvaluator::findSoleTotal() {
  soleTotal_ = nullptr;
  int n = fifo_->Count();
  if (n < 2 || !fifo_->Items(n - 1)->EndsArguments) return;
  // Only built-ins, whose value is worked out without side effects; a registered total may
  // count on being asked for it.
  TClass cls = fifo_->Items(0)->ClassType();
  if (cls != TQREvSumFunction::StaticClass() && cls != TQREvAverageFunction::StaticClass() &&
      cls != TQREvMaxFunction::StaticClass() && cls != TQREvMinFunction::StaticClass() &&
      cls != TQREvCountFunction::StaticClass())
    return;
  // Arguments that take no other element from the list.
  for (int i = 1; i < n - 1; ++i) {
    TClass a = fifo_->Items(i)->ClassType();
    if (a != TQREvElementDataField::StaticClass() && a != TQREvElementConstant::StaticClass() &&
        a != TQREvElementString::StaticClass())
      return;
  }
  soleTotal_ = static_cast<TQREvElementFunction*>(fifo_->Items(0));
}

void TQREvaluator::Unprepare() {
  if (!prepared_) return;
  ForgetWatched();
  delete fifo_;
  fifo_ = nullptr;
  soleTotal_ = nullptr;
  prepared_ = false;
  QRGlobalEnvironment()->Unprepare();
}

namespace {
struct TEvaluationBudget {
  int depth = 0;
  int64_t variableSteps = 0;
};
// Every evaluation counts its depth here. The library is linked, never loaded later, so this
// lies at a fixed offset from the thread pointer: a load, not a call to find it.
thread_local TEvaluationBudget budget __attribute__((tls_model("initial-exec")));
}  // namespace

bool qrexpr::ChargeVariableSteps(int steps) {
  TEvaluationBudget& b = budget;
  // Asked outside any evaluation (a variable computed on its own): that is the outermost one.
  if (b.depth == 0) b.variableSteps = 0;
  b.variableSteps += steps;
  return b.variableSteps <= VariableStepBudget;
}

TQREvResult TQREvaluator::Value() {
  TQREvResult result;
  Value(result);
  return result;
}

void TQREvaluator::Value(TQREvResult& result) {
  if (!prepared_) throw Exception(QRMessage(SqrEvaluatorNotPrepared));
  struct Depth {
    explicit Depth(TEvaluationBudget& b) : b(b) {
      if (b.depth++ == 0) b.variableSteps = 0;
    }
    ~Depth() { --b.depth; }
    TEvaluationBudget& b;
  } depth(budget);
  result.Clear();
  fifo_->Start();
  TQREvElement* first = fifo_->Get();
  if (!first) {
    result = TQREvResult::Error(qrexpr::EmptyExpression);
    return;
  }
  try {
    first->Value(fifo_, result);
  } catch (const EQREvaluationStopped&) {
    throw;
  } catch (const std::exception& e) {
    // A dataset or a registered function that raised: the fault travels as a result.
    result = TQREvResult::Error(e.what());
  }
  result.CutString();
}

void TQREvaluator::Reset() {
  if (!fifo_) return;
  for (int i = 0; i < fifo_->Count(); ++i) fifo_->Items(i)->Reset();
}

void TQREvaluator::DoAggregate() {
  if (!prepared_) return;
  fifo_->Aggregate = true;
  if (soleTotal_) {
    // As the evaluation below, without the value it would work out and drop.
    fifo_->Start();
    fifo_->Get();
    try {
      soleTotal_->TakeRecord(fifo_);
    } catch (const EQREvaluationStopped&) {
      throw;
    } catch (const std::exception&) {
      // A field that cannot be read: the record is not taken, as by the evaluation.
    }
  } else {
    TQREvResult ignored;
    Value(ignored);
  }
  fifo_->Aggregate = false;
}

bool TQREvaluator::IsAggregate() const {
  if (!fifo_) return false;
  for (int i = 0; i < fifo_->Count(); ++i)
    if (fifo_->Items(i)->IsAggreg) return true;
  return false;
}

void TQREvaluator::SetAggregate(bool v) {
  if (fifo_) fifo_->Aggregate = v;
}

TQREvResult TQREvaluator::Calculate(std::string_view expression) {
  Prepare(expression);
  TQREvResult r = Value();
  Unprepare();
  return r;
}

// ---------------------------------------------------------------- parser

namespace {

// Where a character of an operand stands: inside quotes, inside square brackets, at which
// parenthesis depth. Text in quotes or brackets is never split or rewritten.
struct TScanState {
  bool quote = false;
  bool bracket = false;
  int depth = 0;
  // Takes c; true when c stands at the top level of the text.
  bool Step(char c) {
    if (c == '\'') {
      if (!bracket) quote = !quote;
      return false;
    }
    if (quote) return false;
    if (c == '[') {
      bracket = true;
      return false;
    }
    if (c == ']') {
      bracket = false;
      return false;
    }
    if (bracket) return false;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else return depth == 0;
    return false;
  }
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool LowerIs(std::string_view t, size_t at, std::string_view word) {
  if (at + word.size() > t.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (Lower(t[at + k]) != word[k]) return false;
  return true;
}

struct TSplit {
  TQREvOperator op;
  size_t leftEnd;
  size_t rightStart;
};

bool IsOperatorChar(char c) { return c && std::strchr("+-*/<>=", c); }

// A sign with nothing but spaces or another operator before it is a sign of its operand,
// not an operator ("1 + -2", "IF(X, -1, 1)").
bool IsUnarySign(char c, char previous) { return (c == '+' || c == '-') && (!previous || IsOperatorChar(previous)); }

// The first operator of a level at the top level of t. The first character is never an
// operator (it is a sign) and neither is the last.
template <class Match>
bool FindOperator(std::string_view t, TSplit& split, Match match) {
  TScanState st;
  char previous = 0;  // the last character before i that is not a space
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    char c = t[i];
    bool top = st.Step(c);
    if (top && i >= 1 && !IsUnarySign(c, previous) && match(t, i, split)) return true;
    if (c != ' ') previous = c;
  }
  return false;
}

bool MatchRelational(std::string_view t, size_t i, TSplit& s) {
  char c = t[i], n = t[i + 1];
  s.leftEnd = i;
  if (c == '<') {
    if (n == '>') s = {opUnequal, i, i + 2};
    else if (n == '=') s = {opLessOrEqual, i, i + 2};
    else s = {opLess, i, i + 1};
    return true;
  }
  if (c == '=') {
    s = {opEqual, i, i + 1};
    return true;
  }
  if (c == '>') {
    if (n == '=') s = {opGreaterOrEqual, i, i + 2};
    else s = {opGreater, i, i + 1};
    return true;
  }
  return false;
}

bool MatchAdditive(std::string_view t, size_t i, TSplit& s) {
  char c = t[i];
  if (c == '+') s = {opPlus, i, i + 1};
  else if (c == '-') s = {opMinus, i, i + 1};
  else if (c == ' ' && LowerIs(t, i + 1, "or ")) s = {opOr, i, i + 3};
  else return false;
  return true;
}

bool MatchMultiplicative(std::string_view t, size_t i, TSplit& s) {
  char c = t[i];
  if (c == '*') s = {opMul, i, i + 1};
  else if (c == '/') s = {opDiv, i, i + 1};
  else if (c == ' ' && LowerIs(t, i + 1, "and ")) s = {opAnd, i, i + 4};
  else return false;
  return true;
}

// The right operand of a subtraction or division, with the level's two operators exchanged
// at its top level, so that the right-nested split associates to the left.
String SwapOperators(std::string_view t, char a, char b) {
  String r(t);
  TScanState st;
  char previous = 0;
  for (char& c : r) {
    char original = c;
    if (st.Step(c) && !IsUnarySign(c, previous)) {
      if (c == a) c = b;
      else if (c == b) c = a;
    }
    if (original != ' ') previous = original;
  }
  return r;
}

// The first argument separator at the top level of t; the last character never is one.
size_t FindArgumentSeparator(std::string_view t) {
  TScanState st;
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (st.Step(t[i]) && t[i] == QRArgumentSeparator) return i;
  return std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void TQREvaluator::ParseOperand(Level level, std::string_view t) {
  if (tooDeep_) return;
  if (depth_ >= QRMaxNesting) {
    tooDeep_ = true;
    return;
  }
  ++depth_;
  switch (level) {
    case lvRelational: ParseRelational(t); break;
    case lvAdditive: ParseAdditive(t); break;
    case lvMultiplicative: ParseMultiplicative(t); break;
    case lvFactor: ParseFactor(t); break;
  }
  --depth_;
}

void TQREvaluator::ParseRelational(std::string_view t) {
  TSplit s;
  if (!FindOperator(t, s, MatchRelational)) {
    ParseAdditive(t);
    return;
  }
  Append(new TQREvElementOperator(s.op));
  ParseOperand(lvAdditive, t.substr(0, s.leftEnd));
  ParseOperand(lvAdditive, t.substr(s.rightStart));
}

void TQREvaluator::ParseAdditive(std::string_view t) {
  TSplit s;
  if (!FindOperator(t, s, MatchAdditive)) {
    ParseMultiplicative(t);
    return;
  }
  Append(new TQREvElementOperator(s.op));
  ParseOperand(lvMultiplicative, t.substr(0, s.leftEnd));
  if (s.op == opMinus) ParseOperand(lvAdditive, SwapOperators(t.substr(s.rightStart), '+', '-'));
  else ParseOperand(lvAdditive, t.substr(s.rightStart));
}

void TQREvaluator::ParseMultiplicative(std::string_view t) {
  TSplit s;
  if (!FindOperator(t, s, MatchMultiplicative)) {
    ParseFactor(t);
    return;
  }
  Append(new TQREvElementOperator(s.op));
  ParseOperand(lvFactor, t.substr(0, s.leftEnd));
  if (s.op == opDiv) ParseOperand(lvMultiplicative, SwapOperators(t.substr(s.rightStart), '*', '/'));
  else ParseOperand(lvMultiplicative, t.substr(s.rightStart));
}

void TQREvaluator::ParseFactor(std::string_view t) {
  // Only spaces are trimmed; a text of spaces keeps one.
  size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) {
    t = t.substr(0, t.empty() ? 0 : 1);
  } else {
    size_t b = t.find_last_not_of(' ');
    t = t.substr(a, b - a + 1);
  }
  if (t.empty()) {
    Append(new TQREvElementError(qrexpr::MissingOperand));
    return;
  }
  char first = t.front(), last = t.back();
  if (LowerIs(t, 0, "not")) {
    Append(new TQREvElementNot);
    ParseOperand(lvAdditive, t.substr(3));
  } else if (IsDigit(first)) {
    ParseNumber(t);
  } else if (IsLetter(first)) {
    ParseFunctionReference(t);
  } else if (first == '[') {
    if (t.size() >= 2 && last == ']') EvalVariable(t.substr(1, t.size() - 2));
    else Append(new TQREvElementError(Format(QRMessage(SqrMissing), {"]"})));
  } else if (first == '\'') {
    if (t.size() >= 2 && last == '\'') Append(new TQREvElementString(t.substr(1, t.size() - 2)));
    else Append(new TQREvElementError(Format(QRMessage(SqrMissing), {"'"})));
  } else if (first == '(') {
    if (t.size() >= 2 && last == ')') ParseOperand(lvRelational, t.substr(1, t.size() - 2));
    else Append(new TQREvElementError(Format(QRMessage(SqrMissing), {")"})));
  } else if (first == '+') {
    ParseOperand(lvFactor, t.substr(1));
  } else if (first == '-') {
    // Unary minus is a subtraction from 0.
    String sub = "0-";
    sub += t.substr(1);
    ParseOperand(lvAdditive, sub);
  } else {
    Append(new TQREvElementError(Format(QRMessage(SqrErrorInExpression), {t})));
  }
}

void TQREvaluator::ParseNumber(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && IsDigit(t[i])) ++i;
  bool isFloat = false;
  while (i < t.size() && std::strchr("+-.0123456789Ee", t[i]) && t[i] != 0) {
    ++i;
    isFloat = true;
  }
  auto illegal = [&] { Append(new TQREvElementError(Format(QRMessage(SqrIllegalNumericChar), {t}))); };
  if (i < t.size()) return illegal();
  if (!isFloat) {
    int v = 0;
    if (TryStrToInt(t, v)) {
      Append(new TQREvElementConstant(TQREvResult::Int(v)));
      return;
    }
  }
  // The decimal point of an expression is "." whatever the locale says.
  double d = 0;
  if (!TryStrToFloat(t, d, InvariantFormatSettings(), false) || !std::isfinite(d)) return illegal();
  Append(new TQREvElementConstant(TQREvResult::Float(d)));
}

void TQREvaluator::ParseFunctionReference(std::string_view t) {
  size_t p = t.find('(');
  if (p == std::string_view::npos) EvalFunction(t, {});
  else if (t.back() == ')') EvalFunction(t.substr(0, p), t.substr(p + 1, t.size() - p - 2));
  else EvalFunction({}, {});
}

void TQREvaluator::EvalFunction(std::string_view name, std::string_view arguments) {
  String upper = UpperCase(name);
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  if (lib->IndexOf(upper) < 0) {
    // A bare name that is no function is a field or a variable.
    if (arguments.empty()) EvalVariable(name);
    else Append(new TQREvElementError(Format(QRMessage(SqrUnknownFunction), {upper})));
    return;
  }
  TQREvElement* fn = lib->GetFunction(upper);
  Append(fn);
  if (!fn->Is<TQREvElementFunction>()) return;
  std::string_view rest = arguments;
  for (size_t p = FindArgumentSeparator(rest); p != std::string_view::npos; p = FindArgumentSeparator(rest)) {
    ParseOperand(lvRelational, rest.substr(0, p));
    rest = rest.substr(p + 1);
  }
  if (!rest.empty()) ParseOperand(lvRelational, rest);
  Append(new TQREvElementArgumentEnd);
}

void TQREvaluator::EvalVariable(std::string_view name) {
  if (dataSets_) {
    if (TField* f = FindDataField(name)) {
      Append(new TQREvElementDataField(f, Watcher()));
      return;
    }
  }
  LookupVariable(name);
}

void TQREvaluator::LookupVariable(std::string_view name) {
  TQREvElement* e = nullptr;
  if (Environment) {
    e = Environment->GetFunction(name);
    if (e->Is<TQREvElementError>()) {
      e->Free();
      e = nullptr;
    }
  }
  if (!e) e = QRGlobalEnvironment()->GetFunction(name);
  Append(e);
}
