// Runs a report on a report thread whose group and variable evaluate the input as an
// expression for each of three records. The thread must hold the deepest expression the
// evaluator takes: any text ends in a run, never a crash or an overflowing stack.
// fuzz-link: qm_forms
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/forms.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/quillrep.h"

namespace {

struct Fixture {
  Fixture() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    report = new TQuillRep(nullptr);
    report->SetName("Fuzz");
    report->OnPreview = [](TObject*) {};
    report->OnNeedData = [this](TObject*, bool& more) { more = ++records <= 3; };
    group = new TQRGroup(report);
    group->SetParent(report);
    auto* detail = new TQRBand(report);
    detail->SetBandType(rbDetail);
    detail->SetParent(report);
    detail->AfterPrint = [this](TQRCustomBand*, bool) { report->Functions()->EvaluateVariable("INPUT"); };
  }
  TQuillRep* report;
  TQRGroup* group;
  int records = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* f = new Fixture();
  std::string text(reinterpret_cast<const char*>(data), size);
  f->records = 0;
  f->group->SetExpression(text);
  f->report->Functions()->DeleteFunction("INPUT");
  f->report->Functions()->AddFunction("INPUT", text);
  f->report->PreviewThreaded(false);
  if (f->report->ReportThread) f->report->ReportThread->WaitFor();
  Application->ProcessMessages();
  return 0;
}
