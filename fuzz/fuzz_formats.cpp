// Feeds arbitrary masks and texts to the number and date formatters and parsers: stored masks and
// typed values of any shape must format or parse, or fail cleanly, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  TFormatSettings fs;
  // The first bytes pick the separators, so parsers meet unusual but legal settings.
  const char* const seps[] = {".", ",", "/", "-", " ", ":", "\xE2\x80\xAF", ""};
  fs.DecimalSeparator = seps[data[0] % 7];
  fs.ThousandSeparator = seps[(data[0] / 8) % 8];
  fs.DateSeparator = seps[data[1] % 8];
  fs.TimeSeparator = seps[(data[1] / 8) % 8];
  fs.TwoDigitYearCenturyWindow = data[1] % 100;
  std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  fs.ShortDateFormat = text.substr(0, 12);
  fs.LongTimeFormat = text.substr(0, 16);

  const double values[] = {0, -0.0, 1, -1.5, 0.5, 2.675, 1234567.891, 1e-7, -1e21, 1e300, 45000.75, -693593, 2958465.5};
  for (double v : values) {
    (void)FormatFloat(text, v, fs);
    try {
      (void)FormatDateTime(text, v, fs);
    } catch (const EConvertError&) {
    }
  }
  double d;
  (void)TryStrToFloat(text, d, fs);
  TDateTime dt;
  (void)TryStrToDate(text, dt, fs);
  (void)TryStrToTime(text, dt, fs);
  (void)TryStrToDateTime(text, dt, fs);
  return 0;
}
