// Feeds arbitrary bytes to the rich-text reader: stored reports and memo fields of any shape
// must read into text or fail with ERtfError, never crash or hang; what was read must write
// and read back to the same document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/richtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  try {
    TRichDocument doc = ReadRichText(in);
    (void)doc.Length();
    TRichDocument back = ReadRtf(WriteRtf(doc));
    if (!(back == doc)) __builtin_trap();
  } catch (const ERtfError&) {
  }
  return 0;
}
