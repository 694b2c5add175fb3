// Feeds arbitrary bytes to the enhanced-metafile reader and plays what it accepts onto a small
// bitmap, unscaled and stretched: any input must end in a graphics error, never a crash, a hang
// or a runaway allocation.
#include <cstddef>
#include <cstdint>

// fuzz-link: qm_graphics
#include "fuzz/metafile_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  TMetafile mf;
  try {
    mf.LoadFromStream(ms);
  } catch (const Exception&) {
    return 0;
  }
  PlayFuzzedMetafile(mf);
  return 0;
}
