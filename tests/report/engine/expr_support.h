#pragma once
// Shared helpers of the expression tests: results as short readable texts.
#include "report/engine/qrenvironment.h"
#include "report/engine/qrexpr.h"

// "I:3", "F:3.5", "S:text", "B:true", "E:message".
inline String Dump(const TQREvResult& r) {
  switch (r.Kind) {
    case resInt: return "I:" + IntToStr(r.IntResult);
    case resDouble: return "F:" + FloatToStr(r.DblResult, InvariantFormatSettings());
    case resString: return "S:" + r.StrResult;
    case resBool: return r.BooResult ? "B:true" : "B:false";
    default: return "E:" + r.StrResult;
  }
}

inline String Eval(std::string_view expr, TQREvEnvironment* env = nullptr, TList* dataSets = nullptr) {
  TQREvaluator ev;
  ev.Environment = env;
  if (dataSets) ev.SetDataSets(dataSets);
  return Dump(ev.Calculate(expr));
}

struct ExprCase {
  const char* expr;
  const char* expected;
};
