// Loads the input as a report file (header, data module, report and element flags, text or
// binary) into a window with the engine's report. Any input ends in an error or a partial
// report, never a crash, a hang or an allocation the input's size does not justify.
// fuzz-link: qm_forms qm_data
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/streaming.h"
#include "platform/forms/forms.h"
#include "report/designer/runtimeloader.h"
#include "report/engine/quillrep.h"

namespace {

struct Fixture {
  Fixture() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetName("ReportWindow");
    report = new TQuillRep(form);
    report->SetName("QuillReport");
    report->SetParent(form);
    loader = new TRuntimeComponentLoader(form);
    loader->SetParentControl(report);
  }
  TForm* form;
  TQuillRep* report;
  TRuntimeComponentLoader* loader;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* f = new Fixture();
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    f->loader->LoadFromStream(&ms);
  } catch (const Exception&) {
  }
  // Nothing of one input may reach the next: the elements, the modules and pending references go.
  try {
    f->loader->Clear();
  } catch (const Exception&) {
  }
  f->loader->PropertyAddons()->ClearAddons();
  RemoveFixupReferences(nullptr, String());
  ClearSkippedPropertiesLog();
  return 0;
}
