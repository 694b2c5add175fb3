// Feeds arbitrary bytes to the animated cursor reader and to the icon list's stream reader, and
// hands what they accept on to a GIF, an icon list and a bitmap strip: any input must end in a
// read or graphics error, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "controls/anicursor.h"
#include "controls/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    TMemoryStream ms(bytes);
    TAnimatedCursorImage cur;
    cur.LoadFromStream(ms);
    TGIFImage gif;
    gif.Assign(&cur);
    TIconList list;
    list.Assign(&cur);
    std::unique_ptr<TBitmap> strip(cur.MakeStrip(false, false, clWhite));
  } catch (const Exception&) {
  }
  try {
    TMemoryStream ms(bytes);
    TIconList list;
    list.LoadFromStream(ms);
    TMemoryStream out;
    list.SaveToStream(out);
  } catch (const Exception&) {
  }
  return 0;
}
