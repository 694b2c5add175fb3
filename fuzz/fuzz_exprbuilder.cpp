// Feeds arbitrary bytes to the expression builders as the text of their expression box: the
// engine's and the designer's check (a trial evaluation with variables in play), their
// line-break rules, the insertion of a field, function or operator at a selection taken from the
// text, and the argument headings and calls built from it. Any text ends in a notice, never an
// exception, a crash or a hang.
// fuzz-link: qm_forms
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrexprbuilder.h"

namespace {

struct Fixture {
  Fixture() {
    StartFuzzApplication();
    env.AddFunction("A", "1");
    env.AddFunction("B", "A + 'x'");
    env.AddFunction("R", "R");
  }
  TQREvEnvironment env;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();
  const String text(reinterpret_cast<const char*>(data), size);
  (void)QRValidateExpression(text, nullptr, &fx->env);
  (void)QRDValidateExpression(text, nullptr);
  (void)RemoveLineBreaks(text, " + ");
  (void)QRDRemoveLineBreaks(text);
  // A selection from the text's first bytes, anywhere, of any length (also past the end).
  const int start = size > 0 ? int(int8_t(data[0])) * 3 : 0, length = size > 1 ? int(int8_t(data[1])) : 0;
  int caret = 0;
  (void)QRInsertText(text, start, length, QROperatorText("+"), caret);
  (void)QRInsertText(text, start, length, QRFieldText("Invoice", text), caret);
  String syntax, help;
  QRSplitDescription(text, syntax, help);
  (void)QRDParameterHeading(length, syntax);
  (void)QRArgumentCount(text);
  std::vector<String> args = {text, help, syntax};
  (void)QRFunctionCallText("F", text, args);
  (void)QRDFunctionCallText(text, help, args);
  return 0;
}
