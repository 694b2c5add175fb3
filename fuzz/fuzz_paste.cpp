// Feeds arbitrary bytes to the designer as clipboard text and pastes it onto a band: component
// text (one object after another) and plain text (a label, or a memo for several lines). Any text
// ends in pasted elements, a parse error after the ones before it, or nothing, never a crash or a
// hang; everything pasted is freed again before the next input.
// fuzz-link: qm_forms
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/forms/clipbrd.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/designreport.h"
#include "report/runtime/qrdhlpprocs.h"

namespace {

struct Fixture {
  Fixture() {
    StartFuzzApplication();
    AnswerMessageBoxes();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetName("DesignerWindow");
    form->SetBounds(0, 0, 800, 600);
    report = new TDesignQuillReport(form);
    report->SetName("QuillReport");
    report->SetParent(form);
    designer = new TQRepDesigner(form);
    designer->SetName("QRepDesigner1");
    designer->SetQReport(report);
    form->Show();
    designer->SetActive(true);
    band = designer->CtrlFactory()->AddBand(report, rbDetail, 80);
    designer->CtrlFactory()->AddLabel(band, 10, 10);
    for (int i = 0; i < form->ComponentCount(); ++i) before.insert(form->Components(i));
  }
  TForm* form;
  TDesignQuillReport* report;
  TQRepDesigner* designer;
  TQRBand* band;
  std::unordered_set<TComponent*> before;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();
  Clipboard()->SetAsText(String(reinterpret_cast<const char*>(data), size));
  fx->designer->SelectControl(true, size % 2 ? static_cast<TControl*>(fx->band) : nullptr);
  try {
    fx->designer->PasteFromClipboard();
  } catch (const Exception&) {
  }
  fx->designer->ClearSelection();
  // Everything the paste made goes again, newest first.
  for (int i = fx->form->ComponentCount() - 1; i >= 0; --i) {
    if (i >= fx->form->ComponentCount()) continue;
    TComponent* c = fx->form->Components(i);
    if (!fx->before.count(c)) c->Free();
  }
  fx->designer->SetModified(false);
  Clipboard()->Clear();
  return 0;
}
