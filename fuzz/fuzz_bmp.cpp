// Feeds arbitrary bytes to the ".bmp" reader, draws what it accepts and writes it again: any
// input must end in a graphics or stream error, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  TBitmap bmp;
  try {
    bmp.LoadFromStream(ms);
  } catch (const Exception&) {
    return 0;
  }
  try {
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(32, 32);
    target.Canvas()->StretchDraw({0, 0, 32, 32}, &bmp);
    bmp.SetTransparent(true);
    target.Canvas()->Draw(3, 3, &bmp);
    TMemoryStream out;
    bmp.SaveToStream(out);
    if (bmp.Height() > 0) bmp.ScanLine(bmp.Height() - 1);
  } catch (const Exception&) {
  }
  return 0;
}
