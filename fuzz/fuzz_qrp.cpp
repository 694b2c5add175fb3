// Feeds arbitrary bytes to the saved-report reader and reads back every page it accepts: any
// input must end in a clean error or in pages, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "report/engine/pagestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A limit above any input keeps the fuzzer off the temporary folder.
  auto stream = std::make_unique<TQRStream>(int64_t(size) + 1);
  stream->WriteBuffer(data, int64_t(size));
  TQRPageList list;
  try {
    list.LoadFromStream(std::move(stream));
  } catch (const Exception&) {
    return 0;
  }
  String page;
  for (int n = list.PageCount(); n >= 1; --n) {
    try {
      list.GetPageBytes(n, page);
    } catch (const Exception&) {
    }
  }
  return 0;
}
