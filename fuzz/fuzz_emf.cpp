// Feeds arbitrary bytes to the enhanced-metafile reader and plays what it accepts onto a small
// bitmap, unscaled and stretched: any input must end in a graphics error, never a crash, a hang
// or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/metafile.h"

// Font lookup keeps process-wide caches in fontconfig and Qt's font database; they are not leaks
// of the reader.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\nleak:libQt6Gui\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  TMetafile mf;
  try {
    mf.LoadFromStream(ms);
  } catch (const Exception&) {
    return 0;
  }
  try {
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(48, 48);
    target.Canvas()->Draw(0, 0, &mf);
    target.Canvas()->StretchDraw({4, 4, 44, 30}, &mf);
    DumpMetafile(mf);
    TMemoryStream out;
    mf.SaveToStream(out);
  } catch (const Exception&) {
  }
  return 0;
}
