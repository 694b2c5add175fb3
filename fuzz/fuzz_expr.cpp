// Feeds arbitrary text to the expression parser and evaluates what it makes of it, with
// variables and aggregates in play: any text must end in a result (an error result at worst),
// never an exception, a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "report/engine/qrenvironment.h"
#include "report/engine/qrexpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TQREvEnvironment env;
  env.AddFunction("A", "1");
  env.AddFunction("B", "A + 'x'");
  env.AddFunction("T", "SUM(A) + COUNT");
  env.AddFunction("R", "R");
  env.Prepare();
  {
    TQREvaluator ev;
    ev.Environment = &env;
    ev.Prepare(text);
    ev.Value();
    if (ev.IsAggregate()) {
      ev.DoAggregate();
      ev.DoAggregate();
      ev.Value();
      ev.Reset();
    }
    ev.Value();
    ev.Unprepare();
  }
  env.Unprepare();
  return 0;
}
