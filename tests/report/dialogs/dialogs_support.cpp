#include "tests/report/dialogs/dialogs_support.h"

namespace {
double PinnedNow() { return EncodeDate(2024, 3, 1) + EncodeTime(13, 5, 9, 0); }
}  // namespace

FixedFormats::FixedFormats() : saved_(FormatSettings()) {
  TFormatSettings fs;
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.DateSeparator = "/";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.ShortTimeFormat = "hh:nn";
  fs.TimeSeparator = ":";
  fs.DecimalSeparator = ".";
  fs.CurrencyString = "EUR";
  SetFormatSettings(fs);
  SetClockOverride(&PinnedNow);
}

FixedFormats::~FixedFormats() {
  SetClockOverride(nullptr);
  SetFormatSettings(saved_);
}

void ExpectFunctionTable(std::initializer_list<FunctionCase> cases) {
  for (const FunctionCase& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << "expression: " << c.expr;
}
