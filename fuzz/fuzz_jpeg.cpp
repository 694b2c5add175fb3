// Feeds arbitrary bytes to the JPEG decoder, at full and reduced scale: any input must end in
// a graphics error, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromStream(ms);
    jpeg.SetScale(jsQuarter);
    jpeg.SetGrayscale(true);
    jpeg.DIBNeeded();
  } catch (const Exception&) {
  }
  return 0;
}
