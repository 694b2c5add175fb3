// Number and date formatting, as a report prints a column per record: reports calls per second
// for FormatFloat, FloatToStr, FormatDateTime, DecodeDate and StrToDate.
#include <chrono>
#include <cstdio>
#include <functional>

#include "platform/core/sysutils.h"

namespace {

void Measure(const char* what, int count, const std::function<size_t(int)>& fn) {
  auto start = std::chrono::steady_clock::now();
  size_t sink = 0;
  for (int i = 0; i < count; ++i) sink += fn(i);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-42s %12.0f calls/s  (%zu)\n", what, count / secs, sink % 10);
}

}  // namespace

int main() {
  const int n = 500000;
  const TFormatSettings fs;
  Measure("FormatFloat \"#,##0.00\"", n, [&](int i) { return FormatFloat("#,##0.00", i * 12.345, fs).size(); });
  Measure("FormatFloat \"0.000E+00;(0);Zero\"", n,
          [&](int i) { return FormatFloat("0.000E+00;(0);Zero", (i - n / 2) * 0.75, fs).size(); });
  Measure("FloatToStr", n, [&](int i) { return FloatToStr(i / 7.0, fs).size(); });
  Measure("FormatDateTime \"dddd, d mmmm yyyy hh:nn\"", n,
          [&](int i) { return FormatDateTime("dddd, d mmmm yyyy hh:nn", 30000 + i * 0.37, fs).size(); });
  Measure("DecodeDate", n * 4, [](int i) {
    int y, m, d;
    DecodeDate(-600000 + i * 0.9, y, m, d);
    return size_t(y + m + d);
  });
  TDateTime dt;
  Measure("TryStrToDate \"12/31/2024\"", n, [&](int) { return size_t(TryStrToDate("12/31/2024", dt, fs)); });
  return 0;
}
