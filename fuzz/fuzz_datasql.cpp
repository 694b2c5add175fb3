// Filter expressions, ":name" parameters and file-style table names in SQL text.
#include <cstddef>
#include <cstdint>

#include "platform/data/dataset.h"
#include "platform/data/session.h"

namespace {

// A dataset without rows whose columns the filter may name.
class FilterProbe : public TDataSet {
public:
  FilterProbe() : TDataSet(nullptr) {
    FieldDefs().Add("Name", ftString, 20);
    FieldDefs().Add("Code", ftInteger);
    FieldDefs().Add("Day", ftDate);
  }
  String Translate() const { return FilterSQL(); }

protected:
  void InternalOpen() override {}
  void InternalClose() override {}
  bool FetchRow(TRowWriter&, int64_t&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text(reinterpret_cast<const char*>(data), size);
  try {
    auto probe = std::make_unique<FilterProbe>();
    probe->SetFilter(text);
    probe->SetFilterOptions(size % 2 ? TFilterOptions{foCaseInsensitive} : TFilterOptions{foNoPartialCompare});
    probe->SetFiltered(true);
    probe->Translate();
  } catch (const Exception&) {
  }
  try {
    TParams params;
    params.ParseSQL(text, true);
    MapTableNamesInSQL(text, nullptr);
  } catch (const Exception&) {
  }
  return 0;
}
