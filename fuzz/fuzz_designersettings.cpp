// Feeds arbitrary bytes to the designer as its settings file "QRDESIGNER.INI" (the
// administrator's copy in the program's folder): everything the designer window reads when it
// opens, the printer section into the report, the language file it may name applied to the
// window, then the user's sections written back and read again. Any file ends in settings
// taken or left as they were, never a crash, a hang or a value the designer cannot work with.
// fuzz-link: qm_forms
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "report/designer/designersettings.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/designreport.h"
#include "report/runtime/qrdhlpprocs.h"

namespace {

struct Fixture {
  Fixture() {
    const String dir = StartFuzzApplication();
    program = dir + "program/";
    config = dir + "config/";
    ForceDirectories(program);
    ForceDirectories(config);
    SetDesignerSettingsFolders(program, config);
    AnswerMessageBoxes();
  }
  String program, config;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();
  SafeWriteFile(fx->program + DesignerSettingsFileName, std::string_view(reinterpret_cast<const char*>(data), size));
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetName("DesignerWindow");
  auto* report = new TDesignQuillReport(form);
  report->SetName("QuillReport");
  report->SetParent(form);
  auto* designer = new TQRepDesigner(form);
  designer->SetName("QRepDesigner1");
  designer->SetQReport(report);
  try {
    String help;
    LoadAllDesignerSettings(designer, help);
    ApplyLanguageFile(form, "Designer");
    SaveDesignerSettings(designer);
    LoadAllDesignerSettings(designer, help);
  } catch (const Exception&) {
  }
  form->Free();
  delete LanguageIni();
  LanguageIni() = nullptr;
  DeleteFile(DesignerUserSettingsFile());
  return 0;
}
