// Feeds arbitrary bytes to the Windows-metafile reader, once as a whole file and once as the
// records behind a sound header, and plays what it accepts: any input must end in a graphics
// error, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

// fuzz-link: qm_graphics
#include "fuzz/metafile_play.h"

namespace {

void Put16(String& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}

void LoadAndPlay(const String& bytes) {
  TMemoryStream ms(bytes);
  TMetafile mf;
  try {
    mf.LoadFromStream(ms);
  } catch (const Exception&) {
    return;
  }
  PlayFuzzedMetafile(mf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String raw(reinterpret_cast<const char*>(data), size);
  LoadAndPlay(raw);
  // The same bytes as records: a plain header (memory file, 16 objects) sized to hold them.
  if (raw.size() % 2) raw.push_back('\0');
  uint32_t words = 9 + uint32_t(raw.size() / 2);
  String file;
  for (uint32_t w : {1u, 9u, 0x300u, words & 0xFFFF, words >> 16, 16u, 0u, 0u, 0u}) Put16(file, w);
  LoadAndPlay(file + raw);
  return 0;
}
