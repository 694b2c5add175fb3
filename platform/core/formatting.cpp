// Placeholder number and date formatting; replaced by the full implementation.
#include "platform/core/sysutils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

String FloatToStr(double v, const TFormatSettings& fs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  String r = buf;
  for (char& c : r) if (c == '.') c = fs.DecimalSeparator;
  return r;
}
String FloatToStr(double v) { return FloatToStr(v, FormatSettings()); }
String FloatToStrF(double v, TFloatFormat, int, int digits, const TFormatSettings& fs) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  String r = buf;
  for (char& c : r) if (c == '.') c = fs.DecimalSeparator;
  return r;
}
String FloatToStrF(double v, TFloatFormat f, int p, int d) { return FloatToStrF(v, f, p, d, FormatSettings()); }
String FormatFloat(std::string_view, double v, const TFormatSettings& fs) { return FloatToStr(v, fs); }
String FormatFloat(std::string_view m, double v) { return FormatFloat(m, v, FormatSettings()); }
String CurrToStr(Currency v) { return FloatToStr(v.ToDouble()); }
String CurrToStrF(Currency v, TFloatFormat f, int d) { return FloatToStrF(v.ToDouble(), f, 18, d); }
bool TryStrToFloat(std::string_view s, double& v, const TFormatSettings& fs) {
  String t = Trim(s);
  for (char& c : t) if (c == fs.DecimalSeparator) c = '.';
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end && *end == 0;
}
bool TryStrToFloat(std::string_view s, double& v) { return TryStrToFloat(s, v, FormatSettings()); }
double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(Format("'%s' is not a valid floating point value", {String(s)}));
  return v;
}
double StrToFloatDef(std::string_view s, double def) { double v; return TryStrToFloat(s, v) ? v : def; }
Currency StrToCurr(std::string_view s) { return Currency::FromDouble(StrToFloat(s)); }

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
int DaysInAMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : d[m - 1];
}
bool TryEncodeDate(int y, int m, int d, TDateTime& dt) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInAMonth(y, m)) return false;
  int days = d;
  for (int i = 1; i < m; ++i) days += DaysInAMonth(y, i);
  int yy = y - 1;
  dt = double(yy * 365 + yy / 4 - yy / 100 + yy / 400 + days - 693594);
  return true;
}
TDateTime EncodeDate(int y, int m, int d) {
  TDateTime dt;
  if (!TryEncodeDate(y, m, d, dt)) throw EConvertError("Invalid argument to date encode");
  return dt;
}
bool TryEncodeTime(int h, int mi, int s, int ms, TDateTime& dt) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  dt = (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
  return true;
}
TDateTime EncodeTime(int h, int mi, int s, int ms) {
  TDateTime dt;
  if (!TryEncodeTime(h, mi, s, ms, dt)) throw EConvertError("Invalid argument to time encode");
  return dt;
}
void DecodeDate(TDateTime dt, int& y, int& m, int& d) {
  int days = int(std::floor(dt)) + 693594;  // days since 0001-01-01 minus one
  int yy = 1;
  while (true) {
    int len = IsLeapYear(yy) ? 366 : 365;
    if (days < len) break;
    days -= len;
    ++yy;
  }
  m = 1;
  while (days >= DaysInAMonth(yy, m)) days -= DaysInAMonth(yy, m++);
  y = yy;
  d = days + 1;
}
void DecodeTime(TDateTime dt, int& h, int& mi, int& s, int& ms) {
  long long t = llround(std::fabs(dt - std::trunc(dt)) * 86400000.0);
  h = int(t / 3600000); mi = int(t / 60000 % 60); s = int(t / 1000 % 60); ms = int(t % 1000);
}
int DayOfWeek(TDateTime dt) { return int((long long)std::floor(dt) % 7 + 7) % 7 == 0 ? 7 : int(((long long)std::floor(dt) - 1) % 7 + 7) % 7 + 1; }
static double (*clockOverride)() = nullptr;
void SetClockOverride(double (*now)()) { clockOverride = now; }
TDateTime Now() {
  if (clockOverride) return clockOverride();
  std::time_t t = std::time(nullptr);
  std::tm lt;
  localtime_r(&t, &lt);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) + EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, 0);
}
TDateTime Date() { return std::floor(Now()); }
TDateTime Time() { TDateTime n = Now(); return n - std::floor(n); }
String FormatDateTime(std::string_view, TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d", m, d, y);
  return buf;
}
String DateToStr(TDateTime dt) { return FormatDateTime("ddddd", dt); }
String TimeToStr(TDateTime dt) { return FormatDateTime("tt", dt); }
String DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }
bool TryStrToDate(std::string_view s, TDateTime& dt) {
  int m, d, y;
  if (std::sscanf(String(s).c_str(), "%d/%d/%d", &m, &d, &y) != 3) return false;
  return TryEncodeDate(y, m, d, dt);
}
bool TryStrToTime(std::string_view, TDateTime&) { return false; }
bool TryStrToDateTime(std::string_view s, TDateTime& dt) { return TryStrToDate(s, dt); }
TDateTime StrToDate(std::string_view s) {
  TDateTime dt;
  if (!TryStrToDate(s, dt)) throw EConvertError(Format("'%s' is not a valid date", {String(s)}));
  return dt;
}
TDateTime StrToTime(std::string_view s) { throw EConvertError(Format("'%s' is not a valid time", {String(s)})); }
TDateTime StrToDateTime(std::string_view s) { return StrToDate(s); }
