#pragma once
// Shared helpers of the extra-function tests: fixed format settings and a pinned clock.
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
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
