#include "report/engine/qrenvironment.h"

#include "platform/core/streaming.h"
#include "report/engine/qrexprtexts.h"
#include "report/engine/qrmessages.h"

QM_DEFINE_CLASS(TQREvEmbeddedFunction) {}
QM_DEFINE_CLASS(TQREvElementWrapper) {}
QM_DEFINE_CLASS(TQREvEnvironment) {}

namespace {
// Variables may name other variables; a long chain of them must not exhaust the stack.
constexpr int MaxVariableNesting = 32;
thread_local int variableNesting = 0;

// Set while an environment unprepares its variables, so that their evaluators do not count
// the global environment down from inside.
bool unprepareGuard = false;

// The program's start: the global environment shows it whenever it is first asked for.
const TDateTime startTime = Now();
}  // namespace

// ---------------------------------------------------------------- variables

TQREvEmbeddedFunction::TQREvEmbeddedFunction(std::string_view expression)
    : Evaluator(new TQREvaluator), Expression(expression) {}

TQREvEmbeddedFunction::~TQREvEmbeddedFunction() {
  for (TQREvElementWrapper* w : wrappers_) w->Embedded = nullptr;
  delete Evaluator;
}

void TQREvEmbeddedFunction::Value(TQRFiFo*, TQREvResult& result) {
  if (InCall) {
    result = TQREvResult::Error(QRMessage(SqrRecursiveCalls));
    return;
  }
  if (variableNesting >= MaxVariableNesting) {
    result = TQREvResult::Error(qrexpr::TooDeep);
    return;
  }
  // Prepared, a computation costs its elements; unprepared, it parses its text first.
  TQRFiFo* fifo = Evaluator->Prepared() ? Evaluator->FiFo() : nullptr;
  if (!qrexpr::ChargeVariableSteps(1 + (fifo ? fifo->Count() : int(std::min<size_t>(Expression.size(), 1 << 20))))) {
    String name;
    if (TQREvEnvironment* env = Evaluator->Environment)
      for (int i = 0; i < env->Count() && name.empty(); ++i)
        if (env->GetObject(i) == this) name = env->Get(i);
    throw EQREvaluationStopped(Format(qrexpr::TooCostly, {name.empty() ? Expression.substr(0, 40) : name}));
  }
  struct Guard {
    TQREvEmbeddedFunction* f;
    explicit Guard(TQREvEmbeddedFunction* fn) : f(fn) {
      f->InCall = true;
      ++variableNesting;
    }
    ~Guard() {
      f->InCall = false;
      --variableNesting;
    }
  } guard(this);
  // Outside a run the environment is not prepared: the variable is computed once.
  result = Evaluator->Prepared() ? Evaluator->Value() : Evaluator->Calculate(Expression);
}

void TQREvEmbeddedFunction::Reset() { Evaluator->Reset(); }

TQREvElement* TQREvEmbeddedFunction::GetElement(int index) const {
  TQRFiFo* fifo = Evaluator->FiFo();
  if (!Evaluator->Prepared() || !fifo || index < 0 || index >= fifo->Count()) return nullptr;
  return fifo->Items(index);
}

TQREvElementWrapper::TQREvElementWrapper(TQREvEmbeddedFunction* embedded) : Embedded(embedded) {
  if (Embedded) Embedded->wrappers_.push_back(this);
}

TQREvElementWrapper::~TQREvElementWrapper() {
  if (Embedded) std::erase(Embedded->wrappers_, this);
}

void TQREvElementWrapper::Value(TQRFiFo* fifo, TQREvResult& result) {
  if (Embedded) Embedded->Value(fifo, result);
  else result = TQREvResult::Error(Format(QRMessage(SqrUnknownFunction), {""}));
}

// ---------------------------------------------------------------- environment

TQREvEnvironment::TQREvEnvironment() = default;

TQREvEnvironment::~TQREvEnvironment() {
  if (ownDataSets_ && dataSets_ == ownDataSets_) delete ownDataSets_;
  dataSets_ = ownDataSets_ = nullptr;
  Clear();
}

void TQREvEnvironment::Clear() {
  for (int i = Count() - 1; i >= 0; --i) {
    TObject* o = GetObject(i);
    PutObject(i, nullptr);
    if (o) o->Free();
    Delete(i);
  }
  TStringList::Clear();
}

void TQREvEnvironment::Assign(TPersistent* src) {
  auto* other = dynamic_cast<TStrings*>(src);
  if (!other) {
    TStringList::Assign(src);
    return;
  }
  if (other == this) return;
  auto* env = dynamic_cast<TQREvEnvironment*>(src);
  Clear();
  for (int i = 0; i < other->Count(); ++i) {
    TQREvEmbeddedFunction* f = env ? env->Variable(i) : nullptr;
    AddFunction(other->Get(i), f ? std::string_view(f->Expression) : std::string_view());
  }
}

TQREvEmbeddedFunction* TQREvEnvironment::NewVariable(std::string_view expression) {
  auto* f = new TQREvEmbeddedFunction(expression);
  f->Evaluator->Environment = this;
  return f;
}

void TQREvEnvironment::DefineProperties(TFiler* filer) {
  TStringList::DefineProperties(filer);
  filer->DefineProperty(
      "DATA", [this](TReader* r) { ReadData(r); }, [this](TWriter* w) { WriteData(w); }, true);
}

void TQREvEnvironment::ReadData(TReader* reader) {
  reader->ReadListBegin();
  int n = 0;
  while (!reader->EndOfList()) {
    String expr = reader->ReadString();
    // Expressions beyond the names have no variable to belong to.
    if (n < Count()) {
      if (TObject* old = GetObject(n)) old->Free();
      PutObject(n, NewVariable(expr));
    }
    ++n;
  }
  reader->ReadListEnd();
  for (int i = 0; i < Count(); ++i)
    if (!GetObject(i)) PutObject(i, NewVariable({}));
}

void TQREvEnvironment::WriteData(TWriter* writer) {
  writer->WriteListBegin();
  for (int i = 0; i < Count(); ++i) {
    TQREvEmbeddedFunction* f = Variable(i);
    writer->WriteString(f ? f->Expression : String());
  }
  writer->WriteListEnd();
}

TQREvEmbeddedFunction* TQREvEnvironment::FindVariable(std::string_view name) const {
  int i = IndexOf(UpperCase(name));
  return i < 0 ? nullptr : Variable(i);
}

void TQREvEnvironment::AddFunction(std::string_view name, std::string_view expression) {
  String upper = UpperCase(name);
  if (IndexOf(upper) >= 0) return;
  TQREvEmbeddedFunction* f = NewVariable(expression);
  AddObject(upper, f);
  if (Prepared()) PrepareVariable(f);
}

void TQREvEnvironment::SetVariableExpression(int index, std::string_view expression) {
  if (index < 0 || index >= Count()) return;
  TObject* old = GetObject(index);
  TQREvEmbeddedFunction* f = NewVariable(expression);
  PutObject(index, f);
  if (old) old->Free();
  if (Prepared()) PrepareVariable(f);
}

void TQREvEnvironment::DeleteFunction(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return;
  TObject* o = GetObject(i);
  PutObject(i, nullptr);
  if (o) o->Free();
  Delete(i);
}

TQREvElement* TQREvEnvironment::GetFunction(std::string_view name) {
  if (TQREvEmbeddedFunction* f = FindVariable(name)) return new TQREvElementWrapper(f);
  return new TQREvElementError(Format(QRMessage(SqrUnknownFunction), {String(name)}));
}

void TQREvEnvironment::PrepareVariable(TQREvEmbeddedFunction* f) {
  f->Evaluator->SetDataSets(DataSets());
  f->Evaluator->Environment = this;
  f->Evaluator->Prepare(f->Expression);
}

void TQREvEnvironment::Prepare() {
  if (++PrepareCount != 1) return;
  for (int i = 0; i < Count(); ++i)
    if (TQREvEmbeddedFunction* f = Variable(i)) PrepareVariable(f);
}

void TQREvEnvironment::Unprepare() {
  bool global = this == QRGlobalEnvironment();
  if (global && unprepareGuard) return;
  if (PrepareCount <= 0) return;
  bool saved = unprepareGuard;
  // Only the global environment's own variables must not re-enter it; a report's variables
  // give back the hold their evaluators took on the global one.
  if (global) unprepareGuard = true;
  if (--PrepareCount == 0) {
    for (int i = 0; i < Count(); ++i)
      if (TQREvEmbeddedFunction* f = Variable(i)) f->Evaluator->Unprepare();
  }
  unprepareGuard = saved;
}

TList* TQREvEnvironment::DataSets() {
  if (!dataSets_) {
    ownDataSets_ = new TList;
    dataSets_ = ownDataSets_;
  }
  return dataSets_;
}

void TQREvEnvironment::SetDataSets(TList* list) {
  if (ownDataSets_ && dataSets_ == ownDataSets_ && list != ownDataSets_) {
    delete ownDataSets_;
    ownDataSets_ = nullptr;
  }
  dataSets_ = list;
}

TQREvElement* TQREvEnvironment::GetConstant(std::string_view name) {
  TQREvEmbeddedFunction* f = FindVariable(name);
  return f ? f->GetElement(0) : nullptr;
}

void TQREvEnvironment::SetIntegerValue(TQREvElement* element, int32_t value) {
  if (auto* c = dynamic_cast<TQREvElementConstant*>(element)) c->Constant = TQREvResult::Int(value);
}

void TQREvEnvironment::SetStringValue(TQREvElement* element, std::string_view text) {
  if (auto* s = dynamic_cast<TQREvElementString*>(element)) s->SetText(text);
}

void TQREvEnvironment::SetResultValue(TQREvElement* element, const TQREvResult& value) {
  if (auto* c = dynamic_cast<TQREvElementConstant*>(element)) {
    c->Constant = value;
    c->Constant.CutString();
  } else if (auto* s = dynamic_cast<TQREvElementString*>(element)) {
    if (value.Kind == resString) s->SetText(value.StrResult);
  }
}

TQREvResult TQREvEnvironment::EvaluateVariable(std::string_view name) {
  TQREvEmbeddedFunction* f = FindVariable(name);
  if (!f) return TQREvResult::Error(Format(QRMessage(SqrUnknownFunction), {String(name)}));
  TQREvResult r;
  f->Value(nullptr, r);
  return r;
}

// ---------------------------------------------------------------- global environment

TQREvEnvironment* QRGlobalEnvironment() {
  // Never freed: evaluators torn down at exit must still find it.
  static TQREvEnvironment* env = [] {
    auto* e = new TQREvEnvironment;
    e->AddFunction("AppStartTime", "'" + TimeToStr(startTime) + "'");
    e->AddFunction("AppStartDate", "'" + DateToStr(startTime) + "'");
    e->AddFunction("AppName", "'" + GetApplicationTitle() + "'");
    return e;
  }();
  return env;
}
