#include "report/engine/qrfunctions.h"

#include <climits>
#include <cmath>

#include "report/engine/qrexprtexts.h"
#include "report/engine/qrmessages.h"

QM_DEFINE_CLASS(TQREvElementFunction) {}
QM_DEFINE_CLASS(TQREvIfFunction) {}
QM_DEFINE_CLASS(TQREvStrFunction) {}
QM_DEFINE_CLASS(TQREvUpperFunction) {}
QM_DEFINE_CLASS(TQREvLowerFunction) {}
QM_DEFINE_CLASS(TQREvPrettyFunction) {}
QM_DEFINE_CLASS(TQREvTimeFunction) {}
QM_DEFINE_CLASS(TQREvDateFunction) {}
QM_DEFINE_CLASS(TQREvCopyFunction) {}
QM_DEFINE_CLASS(TQREvTrue) {}
QM_DEFINE_CLASS(TQREvFalse) {}
QM_DEFINE_CLASS(TQREvIntFunction) {}
QM_DEFINE_CLASS(TQREvFracFunction) {}
QM_DEFINE_CLASS(TQREvSQRTFunction) {}
QM_DEFINE_CLASS(TQREvDivFunction) {}
QM_DEFINE_CLASS(TQREvTypeOfFunction) {}
QM_DEFINE_CLASS(TQREvFormatNumericFunction) {}
QM_DEFINE_CLASS(TQREvSumFunction) {}
QM_DEFINE_CLASS(TQREvAverageFunction) {}
QM_DEFINE_CLASS(TQREvMaxMinFunction) {}
QM_DEFINE_CLASS(TQREvMaxFunction) {}
QM_DEFINE_CLASS(TQREvMinFunction) {}
QM_DEFINE_CLASS(TQREvCountFunction) {}


// ---------------------------------------------------------------- base function

void TQREvElementFunction::GetArguments(TQRFiFo* fifo) {
  // The entries of the last evaluation are cleared and written over, so no result is made and
  // freed per argument and record.
  size_t n = 0;
  for (;;) {
    TQREvElement* e = fifo ? fifo->Get() : nullptr;
    if (!e || e->EndsArguments) break;
    // Nested functions fill lists of their own, so the entry stays in place.
    if (n == ArgList.size()) ArgList.emplace_back();
    else ArgList[n].Clear();
    e->Value(fifo, ArgList[n]);
    ++n;
  }
  if (n < ArgList.size()) ArgList.resize(n);
}

void TQREvElementFunction::Value(TQRFiFo* fifo, TQREvResult& result) {
  GetArguments(fifo);
  if (fifo && fifo->Aggregate) Aggregate();
  Calculate(result);
  result.CutString();
}

void TQREvElementFunction::TakeRecord(TQRFiFo* fifo) {
  GetArguments(fifo);
  Aggregate();
}

void TQREvElementFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error(Format(qrexpr::NoCalculation, {ClassName()}));
}

TQREvResult TQREvElementFunction::Argument(int i) const {
  if (i < 0 || i >= ArgCount()) return TQREvResult::Error(Format(QRMessage(SqrMissingArgumentFor), {ClassName()}));
  return ArgList[size_t(i)];
}

// ---------------------------------------------------------------- library

TQRLibrary::TQRLibrary() : Entries(new TStringList) {}

TQRLibrary::~TQRLibrary() {
  for (int i = 0; i < Entries->Count(); ++i) delete static_cast<TQRLibraryEntry*>(Entries->GetObject(i));
  delete Entries;
}

TQRLibraryEntry* TQRLibrary::GetEntry(int index) const {
  if (index < 0 || index >= Entries->Count()) return nullptr;
  return static_cast<TQRLibraryEntry*>(Entries->GetObject(index));
}

void TQRFunctionLibrary::Add(TClass functionClass, std::string_view name, std::string_view description,
                             std::string_view vendor, std::string_view argumentTypes) {
  auto* e = new TQRLibraryEntry;
  e->FunctionClass = functionClass;
  e->Name = String(name);
  e->Description = String(description);
  e->Vendor = String(vendor);
  e->ArgumentTypes = String(argumentTypes);
  Entries->AddObject(e->Name, e);
}

TQREvElement* TQRFunctionLibrary::GetFunction(std::string_view name) const {
  TQRLibraryEntry* e = GetEntry(IndexOf(name));
  TClass cls = e ? e->FunctionClass : nullptr;
  if (cls && cls->InheritsFrom(TQREvElementFunction::StaticClass())) {
    try {
      if (TObject* o = CreateInstance(cls, nullptr)) return static_cast<TQREvElement*>(o);
    } catch (const std::exception& ex) {
      return new TQREvElementError(ex.what());
    }
  }
  return new TQREvElementError(Format(QRMessage(SqrUnknownFunction), {String(name)}));
}

namespace {

void RegisterBuiltIns(TQRFunctionLibrary* lib) {
  struct Row {
    TClass cls;
    const char* name;
    String syntax;
    TQRMsg help;
    const char* types;
  };
  const Row rows[] = {
      {TQREvIfFunction::StaticClass(), "IF", "IF(<Exp>, <X>, <Y>)|",
       SqrDescIf, "5BVV"},
      {TQREvStrFunction::StaticClass(), "STR", "STR(<X>)|",
       SqrDescStr, "7N"},
      {TQREvUpperFunction::StaticClass(), "UPPER", "UPPER(<X>)|",
       SqrDescUpper, "7S"},
      {TQREvLowerFunction::StaticClass(), "LOWER", "LOWER(<X>)|",
       SqrDescLower, "7S"},
      {TQREvPrettyFunction::StaticClass(), "PRETTY", "PRETTY(<X>)|",
       SqrDescPretty, "7S"},
      {TQREvTimeFunction::StaticClass(), "TIME", "TIME|",
       SqrDescTime, "1"},
      {TQREvDateFunction::StaticClass(), "DATE", "DATE|",
       SqrDescDate, "1"},
      {TQREvCopyFunction::StaticClass(), "COPY", "COPY(<X>, <St>,<Len>)|",
       SqrDescCopy, "7SNN"},
      {TQREvSumFunction::StaticClass(), "SUM", "SUM(<X>)|",
       SqrDescSum, "3N"},
      {TQREvCountFunction::StaticClass(), "COUNT", "COUNT|",
       SqrDescCount, "3"},
      {TQREvMaxFunction::StaticClass(), "MAX", "MAX(<X>)|",
       SqrDescMax, "3V"},
      {TQREvMinFunction::StaticClass(), "MIN", "MIN(<X>)|",
       SqrDescMin, "3V"},
      {TQREvAverageFunction::StaticClass(), "AVERAGE", "AVERAGE(<X>)|",
       SqrDescAverage, "3N"},
      {TQREvTrue::StaticClass(), "TRUE", "TRUE|",
       SqrDescBoolean, "5"},
      {TQREvFalse::StaticClass(), "FALSE", "FALSE|",
       SqrDescBoolean, "5"},
      {TQREvIntFunction::StaticClass(), "INT", "INT(<X>)|",
       SqrDescInt, "2N"},
      {TQREvFracFunction::StaticClass(), "FRAC", "FRAC(<X>)|",
       SqrDescFrac, "2N"},
      {TQREvSQRTFunction::StaticClass(), "SQRT", "SQRT(<X>)|",
       SqrDescSqrt, "2N"},
      {TQREvDivFunction::StaticClass(), "DIV", "DIV(<X>, <Y>) | ",
       SqrDescDiv, "2NN"},
      {TQREvTypeOfFunction::StaticClass(), "TYPEOF", "TYPEOF(<Exp>)|",
       SqrDescTypeOf, "6N"},
      {TQREvFormatNumericFunction::StaticClass(), "FORMATNUMERIC", "FORMATNUMERIC(<F>,<N>)|",
       SqrDescFormatNumeric, "7SN"},
  };
  for (const Row& r : rows) lib->Add(r.cls, r.name, r.syntax + QRMessage(r.help), QRMessage(SqrBuiltInVendor), r.types);
}

// Made at start-up (below) so that every later registration comes after the built-ins; never
// freed, so that nothing torn down at exit can reach a freed library.
TQRFunctionLibrary* TheLibrary() {
  static TQRFunctionLibrary* lib = [] {
    auto* l = new TQRFunctionLibrary;
    RegisterBuiltIns(l);
    return l;
  }();
  return lib;
}

[[maybe_unused]] const bool startUp = (TheLibrary(), true);

}  // namespace

TQRFunctionLibrary* QRFunctionLibrary() { return TheLibrary(); }

void RegisterQRFunction(TClass functionClass, std::string_view name, std::string_view description,
                        std::string_view vendor, std::string_view argumentTypes) {
  QRFunctionLibrary()->Add(functionClass, name, description, vendor, argumentTypes);
}

// ---------------------------------------------------------------- built-ins

namespace {

bool IsNumber(const TQREvResult& r) { return r.Kind == resInt || r.Kind == resDouble; }
double AsDouble(const TQREvResult& r) { return r.Kind == resInt ? double(r.IntResult) : r.DblResult; }

TQREvResult Wrong(const char* name) { return TQREvResult::Error(Format(QRMessage(SqrWrongArguments), {name})); }
TQREvResult Overflow(const char* name) { return TQREvResult::Error(Format(qrexpr::IntegerOverflow, {name})); }

// v as a 32-bit integer when it is finite and in range.
bool FitsInt32(double v) { return std::isfinite(v) && v >= double(INT32_MIN) && v <= double(INT32_MAX); }

// One string argument through fn; the other kinds and counts give errors.
template <class Fn>
void StringFunction(const std::vector<TQREvResult>& args, const char* name, TQREvResult& result, Fn fn) {
  if (args.size() != 1) result = TQREvResult::Error(Format(QRMessage(SqrMissingArgumentFor), {name}));
  else if (args[0].Kind == resString) result = TQREvResult::Str(fn(args[0].StrResult));
  else if (args[0].Kind == resError) result = args[0];
  else result = Wrong(name);
}

}  // namespace

void TQREvIfFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 3 || ArgList[0].Kind != resBool) result = Wrong("IF");
  else result = ArgList[ArgList[0].BooResult ? 1 : 2];
}

void TQREvStrFunction::Calculate(TQREvResult& result) {
  if (ArgCount() == 1 && (IsNumber(ArgList[0]) || ArgList[0].Kind == resBool))
    result = TQREvResult::Str(QRResultToString(ArgList[0]));
  else result = TQREvResult::Error(QRMessage(SqrConversionError));
}

void TQREvUpperFunction::Calculate(TQREvResult& result) {
  StringFunction(ArgList, "UPPER", result, [](const String& s) { return AnsiUpperCase(s); });
}

void TQREvLowerFunction::Calculate(TQREvResult& result) {
  StringFunction(ArgList, "LOWER", result, [](const String& s) { return AnsiLowerCase(s); });
}

void TQREvPrettyFunction::Calculate(TQREvResult& result) {
  StringFunction(ArgList, "PRETTY", result, [](const String& s) {
    size_t first = Utf8Offset(s, 1);
    return AnsiUpperCase(std::string_view(s).substr(0, first)) + AnsiLowerCase(std::string_view(s).substr(first));
  });
}

void TQREvTimeFunction::Calculate(TQREvResult& result) {
  if (ArgCount() == 0) result = TQREvResult::Str(TimeToStr(Time()));
  else result = TQREvResult::Error(QRMessage(SqrTooManyArguments));
}

void TQREvDateFunction::Calculate(TQREvResult& result) {
  if (ArgCount() == 0) result = TQREvResult::Str(DateToStr(Date()));
  else result = TQREvResult::Error(QRMessage(SqrTooManyArguments));
}

void TQREvCopyFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 3 || ArgList[0].Kind != resString || ArgList[1].Kind != resInt || ArgList[2].Kind != resInt) {
    result = Wrong("COPY");
    return;
  }
  // Positions count characters, so a copy never splits one.
  result = TQREvResult::Str(Copy(ArgList[0].StrResult, std::max(ArgList[1].IntResult, 1), ArgList[2].IntResult));
}

void TQREvTrue::Calculate(TQREvResult& result) {
  if (ArgCount() == 0) result = TQREvResult::Bool(true);
  else result = TQREvResult::Error(QRMessage(SqrTooManyArguments));
}

void TQREvFalse::Calculate(TQREvResult& result) {
  if (ArgCount() == 0) result = TQREvResult::Bool(false);
  else result = TQREvResult::Error(QRMessage(SqrTooManyArguments));
}

void TQREvIntFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 1 || !IsNumber(ArgList[0])) {
    result = Wrong("INT");
  } else if (ArgList[0].Kind == resInt) {
    result = ArgList[0];
  } else {
    double t = std::trunc(ArgList[0].DblResult);
    result = FitsInt32(t) ? TQREvResult::Int(int32_t(t)) : Overflow("INT");
  }
}

void TQREvFracFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 1 || !IsNumber(ArgList[0])) result = Wrong("FRAC");
  else if (ArgList[0].Kind == resInt) result = TQREvResult::Float(0.0);
  else result = TQREvResult::Float(ArgList[0].DblResult - std::trunc(ArgList[0].DblResult));
}

void TQREvSQRTFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 1 || !IsNumber(ArgList[0]) || AsDouble(ArgList[0]) < 0)
    result = TQREvResult::Error(QRMessage(SqrInvalidSqrtArgument));
  else result = TQREvResult::Float(std::sqrt(AsDouble(ArgList[0])));
}

void TQREvDivFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 2 || !IsNumber(ArgList[0]) || !IsNumber(ArgList[1])) {
    result = Wrong("DIV");
    return;
  }
  int32_t v[2];
  for (int i = 0; i < 2; ++i) {
    if (ArgList[size_t(i)].Kind == resInt) {
      v[i] = ArgList[size_t(i)].IntResult;
      continue;
    }
    double r = Rnd(ArgList[size_t(i)].DblResult);  // a half goes to the even neighbour
    if (!FitsInt32(r)) {
      result = Overflow("DIV");
      return;
    }
    v[i] = int32_t(r);
  }
  if (v[1] == 0) result = TQREvResult::Error(QRMessage(SqrDivisionByZero));
  else if (v[0] == INT32_MIN && v[1] == -1) result = TQREvResult::Int(INT32_MIN);  // wraps, as + and * do
  else result = TQREvResult::Int(v[0] / v[1]);
}

void TQREvTypeOfFunction::Calculate(TQREvResult& result) {
  if (ArgCount() == 1) result = TQREvResult::Str(QRResultTypeName(ArgList[0].Kind));
  else result = Wrong("TypeOf");
}

void TQREvFormatNumericFunction::Calculate(TQREvResult& result) {
  if (ArgCount() != 2 || ArgList[0].Kind != resString || !IsNumber(ArgList[1])) {
    result = Wrong("FORMATNUMERIC");
    return;
  }
  try {
    result = TQREvResult::Str(FormatFloat(ArgList[0].StrResult, AsDouble(ArgList[1])));
  } catch (const std::exception&) {
    result = TQREvResult::Error(QRMessage(SqrInvalidFormat));
  }
}

// ---------------------------------------------------------------- aggregates

void TQREvSumFunction::Reset() {
  Total = TQREvResult();
  HasValue = false;
}

void TQREvSumFunction::Aggregate() {
  // Named only for an error: the class test costs on every record.
  auto wrong = [this] { return Wrong(Is<TQREvAverageFunction>() ? "AVERAGE" : "SUM"); };
  bool first = !HasValue;
  HasValue = true;
  if (ArgCount() != 1) {
    Total = wrong();
    return;
  }
  const TQREvResult& v = ArgList[0];
  if (first) {
    if (IsNumber(v) || v.Kind == resError) Total = v;
    else Total = wrong();
    return;
  }
  if (Total.Kind == resError) return;
  switch (v.Kind) {
    case resInt:
      if (Total.Kind == resInt) Total.IntResult = int32_t(uint32_t(Total.IntResult) + uint32_t(v.IntResult));
      else Total.DblResult += v.IntResult;
      break;
    case resDouble:
      // An integer total that meets a float becomes a float total.
      if (Total.Kind == resInt) Total = TQREvResult::Float(double(Total.IntResult) + v.DblResult);
      else Total.DblResult += v.DblResult;
      break;
    case resString: Total = wrong(); break;
    default: break;  // booleans and errors are passed over
  }
}

void TQREvSumFunction::Calculate(TQREvResult& result) {
  if (HasValue) result.CopyFrom(Total);
  else result.SetInt(0);
}

void TQREvAverageFunction::Reset() {
  TQREvSumFunction::Reset();
  Average = TQREvResult::Float(0.0);
  Count = 0;
}

void TQREvAverageFunction::Aggregate() {
  TQREvSumFunction::Aggregate();
  ++Count;
  if (IsNumber(Total)) Average = TQREvResult::Float(AsDouble(Total) / Count);
  else Average = Total;
}

void TQREvAverageFunction::Calculate(TQREvResult& result) { result.CopyFrom(Average); }

void TQREvMaxMinFunction::Reset() {
  Stored = TQREvResult();
  HasValue = false;
}

void TQREvMaxMinFunction::Aggregate() {
  const char* name = IsMax() ? "MAX" : "MIN";
  if (ArgCount() != 1) {
    Stored = Wrong(name);
    HasValue = true;
    return;
  }
  const TQREvResult& v = ArgList[0];
  if (!HasValue) {
    Stored = v;
    HasValue = true;
    return;
  }
  if (Stored.Kind == resError) return;
  int c;  // v compared with the stored value
  if (v.Kind == Stored.Kind) {
    switch (v.Kind) {
      case resInt: c = (v.IntResult > Stored.IntResult) - (v.IntResult < Stored.IntResult); break;
      case resDouble: c = (v.DblResult > Stored.DblResult) - (v.DblResult < Stored.DblResult); break;
      case resString: c = v.StrResult.compare(Stored.StrResult); break;
      default: c = int(v.BooResult) - int(Stored.BooResult); break;
    }
  } else if (IsNumber(v) && IsNumber(Stored)) {
    double a = AsDouble(v), b = AsDouble(Stored);
    c = (a > b) - (a < b);
  } else if (v.Kind == resError) {
    Stored = v;
    return;
  } else {
    Stored = TQREvResult::Error(Format(qrexpr::MixedKinds, {name}));
    return;
  }
  if (IsMax() ? c > 0 : c < 0) Stored = v;
}

void TQREvMaxMinFunction::Calculate(TQREvResult& result) {
  if (HasValue) result = Stored;
  else result = TQREvResult::Int(0);
}

void TQREvCountFunction::Value(TQRFiFo* fifo, TQREvResult& result) {
  GetArguments(fifo);
  if (ArgCount() > 0) {
    result = TQREvResult::Error(String("COUNT - ") + QRMessage(SqrTooManyArguments));
  } else {
    if (fifo && fifo->Aggregate) Count = int32_t(uint32_t(Count) + 1);
    result.SetInt(Count);
  }
}

void TQREvCountFunction::TakeRecord(TQRFiFo* fifo) {
  GetArguments(fifo);
  if (ArgCount() == 0) Count = int32_t(uint32_t(Count) + 1);
}
