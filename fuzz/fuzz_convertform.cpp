// Feeds arbitrary bytes to the conversion of a report form into a report file, as the form file
// (text or binary) and as a report component to wrap into a form: class names rewritten,
// handlers dropped, the form read, its data components moved and the report file saved. Any
// file ends in a report file or a message, never a crash or a hang, and leaves no temporary
// file behind (checked after every input).
// fuzz-link: qm_forms
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "report/designer/convertform.h"
#include "report/runtime/qrdhlpprocs.h"

namespace {

struct Fixture {
  Fixture() : folder(StartFuzzApplication()) {
    temp = folder + "temp/";
    ForceDirectories(temp);
    setenv("TMPDIR", temp.c_str(), 1);
    AnswerMessageBoxes();
  }
  bool tempEmpty() const {
    TSearchRec rec;
    bool empty = true;
    for (int r = FindFirst(temp + "*", faAnyFile, rec); r == 0; r = FindNext(rec))
      if (rec.Name != "." && rec.Name != "..") empty = false;
    FindClose(rec);
    return empty;
  }
  String folder, temp;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();
  const String source = fx->folder + "Source.DFM", target = fx->folder + "Target.QR2";
  SafeWriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));
  for (bool wrap : {false, true}) {
    try {
      ConvertFormToReport(source, target, wrap);
    } catch (const Exception&) {
    }
    DeleteFile(target);
    if (!fx->tempEmpty()) __builtin_trap();  // a conversion left its intermediate files
  }
  DeleteFile(source);
  return 0;
}
