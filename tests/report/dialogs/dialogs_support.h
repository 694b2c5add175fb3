#pragma once
// Shared helpers of the dialog tests: fixed format settings, a pinned clock, and datasets whose
// fields carry display labels.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "tests/report/engine/expr_support.h"

// Day/month/year dates, a 24-hour clock, English names, "." decimals; the clock stands at
// 2024-03-01 13:05:09.
class FixedFormats {
public:
  FixedFormats();
  ~FixedFormats();

private:
  TFormatSettings saved_;
};

struct FunctionCase {
  const char* expr;
  const char* expected;
};
void ExpectFunctionTable(std::initializer_list<FunctionCase> cases);

// A query named Name owned by Owner, with fields of class F (field name, display label) and a data
// source "<Name>Source" for it.
template <class F>
TQuery* LabelledDataset(TComponent* Owner, const String& Name,
                        std::initializer_list<std::pair<const char*, const char*>> Fields) {
  auto* q = new TQuery(Owner);
  q->SetName(Name);
  for (auto [field, label] : Fields) {
    auto* f = new F(q);
    f->SetFieldName(field);
    f->SetDisplayLabel(label);
    f->SetDataSet(q);
  }
  auto* s = new TDataSource(Owner);
  s->SetName(Name + "Source");
  s->SetDataSet(q);
  return q;
}
