// Feeds arbitrary bytes to the GIF reader, decodes every frame it keeps and writes the result
// again: any input must end in a graphics or stream error, never a crash or a runaway.
#include <cstddef>
#include <cstdint>

#include "controls/giffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIFFileData file;
  try {
    ReadGIFData(std::string_view(reinterpret_cast<const char*>(data), size), file);
  } catch (const Exception&) {
  }
  bool writable = !file.Frames.empty();
  for (auto& frame : file.Frames) {
    try {
      DecodeFrame(frame);
    } catch (const Exception&) {
    }
    if (frame.Item->Raster.empty()) writable = false;
  }
  if (writable) {
    try {
      WriteGIFData(file);
    } catch (const Exception&) {
    }
  }
  return 0;
}
