// Number and date formatting and parsing with the class library's rules. Everything reads the
// separators and names from a TFormatSettings, never from the C locale.
#include "platform/core/sysutils.h"
#include "platform/core/moneyformat.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// ---------------------------------------------------------------- decimal digits

// value = 0.d1d2d3... * 10^Exp; Digits has no leading or trailing zeros, empty means zero.
struct TDecimal {
  bool Negative = false;
  String Digits;
  int Exp = 0;
  bool Zero() const { return Digits.empty(); }
};

void stripTrailingZeros(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exp = 0;
}

// At most 15 significant digits: what a double holds reliably, so 1.005 stays 1.005.
TDecimal toDecimal(double v, int precision = 15) {
  TDecimal d;
  precision = std::clamp(precision, 1, 15);
  d.Negative = std::signbit(v);
  // As printf's "%.*e" (the same digits, rounded the same), without the weight of printf in
  // every number a report formats.
  char buf[64];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, precision - 1);
  *r.ptr = '\0';
  int e10 = 0;
  for (const char* p = buf; *p; ++p) {
    if (*p >= '0' && *p <= '9') d.Digits += *p;
    else if (*p == 'e') {
      e10 = std::atoi(p + 1);
      break;
    }
  }
  d.Exp = e10 + 1;
  stripTrailingZeros(d);
  if (d.Zero()) d.Negative = false;
  return d;
}

TDecimal toDecimal(Currency c) {
  TDecimal d;
  d.Negative = c.Value < 0;
  uint64_t u = c.Value < 0 ? uint64_t(0) - uint64_t(c.Value) : uint64_t(c.Value);
  d.Digits = std::to_string(u);
  d.Exp = int(d.Digits.size()) - 4;
  if (u == 0) d.Digits.clear();
  stripTrailingZeros(d);
  if (d.Zero()) d.Negative = false;
  return d;
}

// Keeps the first `keep` significant digits, a half rounding away from zero.
void roundTo(TDecimal& d, int keep) {
  if (d.Zero() || keep >= int(d.Digits.size())) return;
  if (keep < 0) {
    d.Digits.clear();
    d.Exp = 0;
    return;
  }
  bool up = d.Digits[size_t(keep)] >= '5';
  d.Digits.resize(size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[size_t(i)] == '9') d.Digits[size_t(i--)] = '0';
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      d.Exp++;
    } else {
      d.Digits[size_t(i)]++;
    }
  }
  stripTrailingZeros(d);
}

void roundDecimals(TDecimal& d, int decimals) {
  if (!d.Zero()) roundTo(d, d.Exp + decimals);
}

char digitAt(const TDecimal& d, int index) {
  return index >= 0 && index < int(d.Digits.size()) ? d.Digits[size_t(index)] : '0';
}

// Integer digits without leading zeros ("" for a value below one).
String integerDigits(const TDecimal& d) {
  String r;
  for (int i = 0; i < d.Exp; ++i) r += digitAt(d, i);
  return r;
}

String groupDigits(const String& digits, const String& sep) {
  if (sep.empty()) return digits;
  String r;
  int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    r += digits[size_t(i)];
    int rest = n - 1 - i;
    if (rest > 0 && rest % 3 == 0) r += sep;
  }
  return r;
}

String padLeft(String s, int width, char c = '0') {
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), c);
  return s;
}

String fixedText(const TDecimal& d, int decimals, bool group, const TFormatSettings& fs) {
  String ip = integerDigits(d);
  if (ip.empty()) ip = "0";
  if (group) ip = groupDigits(ip, fs.ThousandSeparator);
  if (decimals <= 0) return ip;
  String r = ip + fs.DecimalSeparator;
  for (int i = 0; i < decimals; ++i) r += digitAt(d, d.Exp + i);
  return r;
}

String exponentText(int e, bool alwaysSign, int minDigits) {
  String r = e < 0 ? "-" : (alwaysSign ? "+" : "");
  return r + padLeft(std::to_string(std::abs(e)), minDigits);
}

// General format of an already rounded value: plain unless the exponent is beyond the precision or
// the value is below 0.0001.
String generalText(const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.Zero()) return "0";
  String r = d.Negative ? "-" : "";
  if (d.Exp > precision || d.Exp < -3) {
    r += d.Digits[0];
    if (d.Digits.size() > 1) r += fs.DecimalSeparator + d.Digits.substr(1);
    return r + "E" + exponentText(d.Exp - 1, false, expDigits);
  }
  if (d.Exp <= 0) return r + "0" + fs.DecimalSeparator + String(size_t(-d.Exp), '0') + d.Digits;
  r += integerDigits(d);
  if (int(d.Digits.size()) > d.Exp) r += fs.DecimalSeparator + d.Digits.substr(size_t(d.Exp));
  return r;
}

String currencyText(const String& num, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return num + c;
      case 2: return c + " " + num;
      case 3: return num + " " + c;
      default: return c + num;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + num + ")";
    case 2: return c + "-" + num;
    case 3: return c + num + "-";
    case 4: return "(" + num + c + ")";
    case 5: return "-" + num + c;
    case 6: return num + "-" + c;
    case 7: return num + c + "-";
    case 8: return "-" + num + " " + c;
    case 9: return "-" + c + " " + num;
    case 10: return num + " " + c + "-";
    case 11: return c + " " + num + "-";
    case 12: return c + " -" + num;
    case 13: return num + "- " + c;
    case 14: return "(" + c + " " + num + ")";
    case 15: return "(" + num + " " + c + ")";
    default: return "-" + c + num;
  }
}

String specialText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

String decimalToText(TDecimal d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, 19);
  digits = std::clamp(digits, 0, 18);
  roundTo(d, precision);
  switch (format) {
    case ffExponent: {
      String r = d.Negative ? "-" : "";
      String mant = d.Digits;
      mant.resize(size_t(precision), '0');
      r += mant[0];
      if (precision > 1) r += fs.DecimalSeparator + mant.substr(1);
      return r + "E" + exponentText(d.Zero() ? 0 : d.Exp - 1, true, std::min(digits, 4));
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (d.Exp > precision) return generalText(d, precision, 0, fs);
      roundDecimals(d, digits);
      if (d.Zero()) d.Negative = false;
      String num = fixedText(d, digits, format != ffFixed, fs);
      if (format == ffCurrency) return currencyText(num, d.Negative, fs);
      return d.Negative ? "-" + num : num;
    }
    case ffGeneral:
    default:
      return generalText(d, precision, std::min(digits, 4), fs);
  }
}

// ---------------------------------------------------------------- FormatFloat

struct TMaskToken {
  enum Kind { Literal, IntDigit, Point, DecDigit, Exponent } kind;
  String text;   // literal text, or "E"/"e" for the exponent
  char ph = 0;   // '0' or '#', or the exponent's sign character
  int width = 0; // exponent digits
};

std::vector<String> splitSections(std::string_view mask) {
  std::vector<String> r(1);
  char quote = 0;
  for (char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      if (r.size() == 3) break;
      r.emplace_back();
      continue;
    }
    r.back() += c;
  }
  return r;
}

struct TParsedMask {
  std::vector<TMaskToken> tokens;
  bool grouping = false;
  bool scientific = false;
  int intCount = 0, minInt = 0, decCount = 0, minDec = 0;
};

TParsedMask parseMask(std::string_view s) {
  TParsedMask m;
  bool point = false, exp = false;
  int firstZero = -1, lastZero = -1;
  auto literal = [&](std::string_view t) {
    if (!m.tokens.empty() && m.tokens.back().kind == TMaskToken::Literal) m.tokens.back().text += t;
    else m.tokens.push_back({TMaskToken::Literal, String(t)});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) end = s.size();
      literal(s.substr(i + 1, end - i - 1));
      i = end;
    } else if ((c == '0' || c == '#') && !exp) {
      if (!point) {
        if (c == '0' && firstZero < 0) firstZero = m.intCount;
        m.intCount++;
        m.tokens.push_back({TMaskToken::IntDigit, "", c});
      } else {
        if (c == '0') lastZero = m.decCount;
        m.decCount++;
        m.tokens.push_back({TMaskToken::DecDigit, "", c});
      }
    } else if (c == '.' && !point && !exp) {
      point = true;
      m.tokens.push_back({TMaskToken::Point, ""});
    } else if (c == ',') {
      m.grouping = true;
    } else if ((c == 'E' || c == 'e') && !exp && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      size_t j = i + 2;
      while (j < s.size() && s[j] == '0') ++j;
      int zeros = int(j - i - 2);
      if (zeros == 0) {
        literal(s.substr(i, 2));
        ++i;
        continue;
      }
      exp = true;
      m.scientific = true;
      m.tokens.push_back({TMaskToken::Exponent, String(1, c), s[i + 1], std::min(zeros, 4)});
      i = j - 1;
    } else {
      literal(s.substr(i, 1));
    }
  }
  m.minInt = firstZero < 0 ? 0 : m.intCount - firstZero;
  m.minDec = lastZero + 1;
  return m;
}

// Formats the absolute value d with one section; tells whether it rounded to zero.
String formatSection(const TParsedMask& m, TDecimal d, const TFormatSettings& fs, bool& roundedZero) {
  String intStr, decStr;
  int exponent = 0;
  d.Negative = false;
  if (m.scientific) {
    int intPart = m.intCount;
    roundTo(d, std::max(intPart + m.decCount, 1));
    if (d.Zero()) {
      intStr = m.intCount > 0 ? "0" : "";
      decStr = String(size_t(m.decCount), '0');
    } else {
      exponent = d.Exp - intPart;
      for (int i = 0; i < intPart; ++i) intStr += digitAt(d, i);
      for (int i = 0; i < m.decCount; ++i) decStr += digitAt(d, intPart + i);
    }
  } else {
    roundDecimals(d, m.decCount);
    intStr = integerDigits(d);
    for (int i = 0; i < m.decCount; ++i) decStr += digitAt(d, d.Exp + i);
  }
  roundedZero = d.Zero();
  intStr = padLeft(intStr, m.minInt);
  while (int(decStr.size()) > m.minDec && decStr.back() == '0') decStr.pop_back();

  String out;
  const int L = int(intStr.size());
  const int P = m.intCount;
  auto emitInt = [&](int k) {
    out += intStr[size_t(k)];
    int rest = L - 1 - k;
    if (m.grouping && rest > 0 && rest % 3 == 0) out += fs.ThousandSeparator;
  };
  int intIndex = 0, decIndex = 0;
  for (const TMaskToken& t : m.tokens) {
    switch (t.kind) {
      case TMaskToken::Literal: out += t.text; break;
      case TMaskToken::IntDigit: {
        int j = intIndex++;
        if (j == 0)
          for (int k = 0; k < L - P; ++k) emitInt(k);
        int k = j - (P - L);
        if (k >= 0) emitInt(k);
        break;
      }
      case TMaskToken::Point:
        if (P == 0)
          for (int k = 0; k < L; ++k) emitInt(k);
        if (!decStr.empty()) out += fs.DecimalSeparator;
        break;
      case TMaskToken::DecDigit:
        if (decIndex < int(decStr.size())) out += decStr[size_t(decIndex)];
        decIndex++;
        break;
      case TMaskToken::Exponent:
        out += t.text + exponentText(exponent, t.ph == '+', t.width);
        break;
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- numbers

String FloatToStr(double v, const TFormatSettings& fs) { return FloatToStrF(v, ffGeneral, 15, 0, fs); }
String FloatToStr(double v) { return FloatToStr(v, FormatSettings()); }

String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(v)) return specialText(v);
  return decimalToText(toDecimal(v), format, std::min(precision, 15), digits, fs);
}

String FloatToStrF(double v, TFloatFormat f, int p, int d) { return FloatToStrF(v, f, p, d, FormatSettings()); }

namespace {

// Formats v by the mask's sections (positive;negative;zero); parsed(i) gives section i parsed.
template <class Parsed>
String formatSections(const std::vector<String>& sections, Parsed&& parsed, double v, const TFormatSettings& fs) {
  auto has = [&](size_t i) { return sections.size() > i && !sections[i].empty(); };
  TDecimal d = toDecimal(v);
  size_t sec = 0;
  bool minus = false;
  if (d.Zero()) sec = has(2) ? 2 : 0;
  else if (d.Negative) {
    if (has(1)) sec = 1;
    else minus = true;
  }
  if (sections[sec].empty()) return FloatToStr(v, fs);
  bool zero = false;
  String out = formatSection(parsed(sec), d, fs, zero);
  if (zero && sec != 2) {
    // Rounded away to nothing: the zero section, or the first one without a sign.
    TDecimal z;
    if (has(2)) return formatSection(parsed(2), z, fs, zero);
    if (sec == 1) return formatSection(parsed(0), z, fs, zero);
    minus = false;
  }
  return minus ? "-" + out : out;
}

}  // namespace

String FormatFloat(std::string_view mask, double v, const TFormatSettings& fs) {
  if (!std::isfinite(v)) return specialText(v);
  if (mask.empty()) return FloatToStr(v, fs);
  std::vector<String> sections = splitSections(mask);
  return formatSections(sections, [&](size_t i) { return parseMask(sections[i]); }, v, fs);
}

struct TNumberMask::Parsed {
  std::vector<String> sections;
  std::vector<TParsedMask> masks;
};

TNumberMask::TNumberMask(std::string_view mask) : mask_(mask) {
  if (mask.empty()) return;
  auto p = std::make_shared<Parsed>();
  p->sections = splitSections(mask);
  for (const String& s : p->sections) p->masks.push_back(parseMask(s));
  parsed_ = std::move(p);
}

String TNumberMask::Format(double v, const TFormatSettings& fs) const {
  if (!std::isfinite(v)) return specialText(v);
  if (!parsed_) return FloatToStr(v, fs);
  const Parsed& p = *parsed_;
  return formatSections(p.sections, [&](size_t i) -> const TParsedMask& { return p.masks[i]; }, v, fs);
}

String TNumberMask::Format(double v) const { return Format(v, FormatSettings()); }

String FormatFloat(std::string_view m, double v) { return FormatFloat(m, v, FormatSettings()); }

String MoneyMask(const TFormatSettings& fs) {
  size_t decimals = std::min<size_t>(fs.CurrencyDecimals, 4);
  return "#,##0." + String(decimals, '0') + String(4 - decimals, '#');
}

// Rounds the value's decimal digits, not its binary approximation: 0.00015 is a tie and goes to
// the even neighbour, as money typed by a person should.
Currency Currency::FromDouble(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.0) throw EMathError("Invalid floating point operation");
  TDecimal d = toDecimal(v);
  int keep = d.Exp + 4;
  uint64_t acc = 0;
  for (int i = 0; i < keep; ++i) acc = acc * 10 + uint64_t(digitAt(d, i) - '0');
  if (keep >= 0 && keep < int(d.Digits.size())) {
    char next = d.Digits[size_t(keep)];
    bool more = int(d.Digits.size()) > keep + 1;  // trailing zeros are stripped, so any digit counts
    if (next > '5' || (next == '5' && (more || (acc & 1)))) ++acc;
  }
  Currency c;
  c.Value = d.Negative ? -int64_t(acc) : int64_t(acc);
  return c;
}

String CurrToStr(Currency v) { return decimalToText(toDecimal(v), ffGeneral, 19, 0, FormatSettings()); }

String CurrToStrF(Currency v, TFloatFormat f, int digits) {
  return decimalToText(toDecimal(v), f, 19, digits, FormatSettings());
}

namespace {

// The length of a digit-group separator at t[i], 0 when none stands there. A settings' space
// (plain, no-break or narrow no-break) accepts any of the three: they look alike when typed.
size_t groupSeparatorAt(std::string_view t, size_t i, const String& sep) {
  if (sep.empty()) return 0;
  static const std::string_view spaces[] = {" ", "\u00A0", "\u202F"};
  bool spaceLike = false;
  for (std::string_view sp : spaces) spaceLike = spaceLike || sep == sp;
  if (!spaceLike) return t.compare(i, sep.size(), sep) == 0 ? sep.size() : 0;
  for (std::string_view sp : spaces)
    if (t.compare(i, sp.size(), sp) == 0) return sp.size();
  return 0;
}

}  // namespace

bool TryStrToFloat(std::string_view s, double& v, const TFormatSettings& fs, bool grouping) {
  String t = Trim(s);
  if (t.empty() || t.size() > 400) return false;
  // The settings' decimal separator, and with grouping their digit-group separator where it
  // stands as numbers are shown: between groups of three digits, before the decimals. No hex,
  // no "inf"/"nan".
  grouping = grouping && !fs.ThousandSeparator.empty() && fs.ThousandSeparator != fs.DecimalSeparator;
  String c;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') c += t[i++];
  int mantDigits = 0;
  bool point = false, grouped = false;
  int groupDigits = 0;  // digits since the last separator, or of the first group
  for (; i < t.size(); ++i) {
    char ch = t[i];
    if (ch >= '0' && ch <= '9') {
      c += ch;
      mantDigits++;
      if (!point) groupDigits++;
    } else if (!point && !fs.DecimalSeparator.empty() && t.compare(i, fs.DecimalSeparator.size(), fs.DecimalSeparator) == 0) {
      if (grouped && groupDigits != 3) return false;
      c += '.';
      point = true;
      i += fs.DecimalSeparator.size() - 1;
    } else if (size_t n = grouping && !point ? groupSeparatorAt(t, i, fs.ThousandSeparator) : 0) {
      // The first group holds one to three digits, every later one three.
      if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return false;
      grouped = true;
      groupDigits = 0;
      i += n - 1;
    } else {
      break;
    }
  }
  if (grouped && !point && groupDigits != 3) return false;
  if (mantDigits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
    int expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits) c += t[i];
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  char* end = nullptr;
  double r = std::strtod(c.c_str(), &end);
  if (!end || *end || !std::isfinite(r)) return false;
  v = r;
  return true;
}

bool TryStrToFloat(std::string_view s, double& v) { return TryStrToFloat(s, v, FormatSettings()); }

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(Format("'%s' is not a valid floating point value", {String(s)}));
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

Currency StrToCurr(std::string_view s) {
  double v = StrToFloat(s);
  if (std::fabs(v) >= 922337203685477.0) throw EConvertError(Format("'%s' is not a valid floating point value", {String(s)}));
  return Currency::FromDouble(v);
}

// ---------------------------------------------------------------- dates

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t UnixDateDelta = 25569;  // 1970-01-01 as a TDateTime

int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

// Day number and milliseconds of the day, rounded to the millisecond. Before 1899-12-30 the day
// counts towards zero and the fraction is the time, whatever its sign.
void splitDateTime(TDateTime dt, int64_t& day, int64_t& ms) {
  if (!std::isfinite(dt) || dt < -693594.0 || dt >= 2958466.0)
    throw EConvertError("Invalid date and time value");
  double whole = std::trunc(dt);
  day = int64_t(whole);
  ms = std::llround(std::fabs(dt - whole) * double(MSecsPerDay));
  if (ms >= MSecsPerDay) {  // a time that rounds up to midnight is the start of the next day
    ms = 0;
    day++;
  }
}

struct TDateParts {
  int year, month, day, hour, minute, second, msec, dow;
  bool hasTime;
};

TDateParts decodeAll(TDateTime dt) {
  int64_t day, ms;
  splitDateTime(dt, day, ms);
  TDateParts p;
  civilFromDays(day - UnixDateDelta, p.year, p.month, p.day);
  p.hour = int(ms / 3600000);
  p.minute = int(ms / 60000 % 60);
  p.second = int(ms / 1000 % 60);
  p.msec = int(ms % 1000);
  p.dow = int(((day % 7) + 7 + 6) % 7) + 1;
  p.hasTime = ms != 0;
  return p;
}

TDateTime composeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool startsNoCase(std::string_view s, size_t i, std::string_view what) {
  if (s.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); ++k)
    if (upper(s[i + k]) != upper(what[k])) return false;
  return true;
}

// Whether an am/pm marker follows in the rest of the format, outside quotes.
bool twelveHourAhead(std::string_view f, size_t i) {
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == '\'' || c == '"') {
      size_t end = f.find(c, i + 1);
      if (end == std::string_view::npos) return false;
      i = end;
    } else if (startsNoCase(f, i, "am/pm") || startsNoCase(f, i, "a/p") || startsNoCase(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

size_t runLength(std::string_view f, size_t i) {
  size_t n = 1;
  while (i + n < f.size() && upper(f[i + n]) == upper(f[i])) ++n;
  return n;
}

// Appends v as padLeft(std::to_string(v), width) would, without the temporary strings.
void appendNumber(String& out, int v, int width = 0) {
  char buf[16];
  int len = int(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
  if (len < width) out.append(size_t(width - len), '0');
  out.append(buf, size_t(len));
}

void formatInto(String& out, std::string_view f, const TDateParts& p, const TFormatSettings& fs, int depth) {
  if (depth > 3) return;
  bool afterHour = false;
  bool twelve = false;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    char uc = upper(c);
    switch (uc) {
      case '\'':
      case '"': {
        size_t end = f.find(c, i + 1);
        if (end == std::string_view::npos) end = f.size();
        out.append(f.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case '/':
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      case 'C':
        formatInto(out, fs.ShortDateFormat, p, fs, depth + 1);
        if (p.hasTime) {
          out += ' ';
          formatInto(out, fs.LongTimeFormat, p, fs, depth + 1);
        }
        afterHour = false;
        break;
      case 'D': {
        size_t n = std::min<size_t>(runLength(f, i), 6);
        i += n - 1;
        switch (n) {
          case 1: appendNumber(out, p.day); break;
          case 2: appendNumber(out, p.day, 2); break;
          case 3: out += fs.ShortDayNames[p.dow - 1]; break;
          case 4: out += fs.LongDayNames[p.dow - 1]; break;
          case 5: formatInto(out, fs.ShortDateFormat, p, fs, depth + 1); break;
          default: formatInto(out, fs.LongDateFormat, p, fs, depth + 1); break;
        }
        afterHour = false;
        break;
      }
      case 'M': {
        size_t n = runLength(f, i);
        if (afterHour && n <= 2) {
          appendNumber(out, p.minute, n == 1 ? 0 : 2);
        } else if (n == 1) {
          appendNumber(out, p.month);
        } else if (n == 2) {
          appendNumber(out, p.month, 2);
        } else if (n == 3) {
          out += fs.ShortMonthNames[p.month - 1];
        } else {
          out += fs.LongMonthNames[p.month - 1];
        }
        i += n - 1;
        afterHour = false;
        break;
      }
      case 'Y': {
        size_t n = runLength(f, i);
        if (n <= 2) appendNumber(out, p.year % 100, 2);
        else appendNumber(out, p.year, 4);
        i += n - 1;
        afterHour = false;
        break;
      }
      case 'H': {
        size_t n = std::min<size_t>(runLength(f, i), 2);
        twelve = twelveHourAhead(f, i + n);
        int h = p.hour;
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        appendNumber(out, h, n == 1 ? 0 : 2);
        i += n - 1;
        afterHour = true;
        break;
      }
      case 'N':
      case 'S': {
        size_t n = std::min<size_t>(runLength(f, i), 2);
        int v = uc == 'N' ? p.minute : p.second;
        appendNumber(out, v, n == 1 ? 0 : 2);
        i += n - 1;
        afterHour = false;
        break;
      }
      case 'Z': {
        size_t n = std::min<size_t>(runLength(f, i), 3);
        appendNumber(out, p.msec, n < 3 ? 0 : 3);
        i += n - 1;
        afterHour = false;
        break;
      }
      case 'T': {
        size_t n = std::min<size_t>(runLength(f, i), 2);
        formatInto(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        i += n - 1;
        afterHour = false;
        break;
      }
      case 'A':
        if (startsNoCase(f, i, "am/pm")) {
          out.append(f.substr(p.hour >= 12 ? i + 3 : i, 2));
          i += 4;
        } else if (startsNoCase(f, i, "a/p")) {
          out += f[p.hour >= 12 ? i + 2 : i];
          i += 2;
        } else if (startsNoCase(f, i, "ampm")) {
          out += p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
          i += 3;
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
}

// ---------------------------------------------------------------- parsing

struct TScanner {
  std::string_view s;
  size_t pos = 0;
  void skipBlanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool atEnd() const { return pos >= s.size(); }
  bool number(int& v, int& digits) {
    skipBlanks();
    size_t start = pos;
    int64_t acc = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (pos - start >= 9) return false;
      acc = acc * 10 + (s[pos++] - '0');
    }
    digits = int(pos - start);
    v = int(acc);
    return digits > 0;
  }
  bool ch(const String& c) {
    if (c != " ") skipBlanks();
    if (!c.empty() && s.substr(pos, c.size()) == c) {
      pos += c.size();
      return true;
    }
    return false;
  }
  bool word(const String& w) {
    skipBlanks();
    if (w.empty() || !startsNoCase(s, pos, w)) return false;
    pos += w.size();
    return true;
  }
};

int currentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

int windowYear(int y, const TFormatSettings& fs) {
  int now = currentYear();
  if (fs.TwoDigitYearCenturyWindow <= 0) return y + now / 100 * 100;
  int base = now - fs.TwoDigitYearCenturyWindow;
  y += base / 100 * 100;
  if (y < base) y += 100;
  return y;
}

bool scanDate(TScanner& sc, TDateTime& date, const TFormatSettings& fs) {
  char order = 'M';
  for (char c : fs.ShortDateFormat) {
    char u = upper(c);
    if (u == 'D' || u == 'M' || u == 'Y') {
      order = u;
      break;
    }
  }
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!sc.number(n1, l1) || !sc.ch(fs.DateSeparator) || !sc.number(n2, l2)) return false;
  bool three = sc.ch(fs.DateSeparator);
  if (three && !sc.number(n3, l3)) return false;
  int y, m, d, yl;
  if (!three) {
    y = currentYear();
    yl = 4;
    if (order == 'D') d = n1, m = n2;
    else m = n1, d = n2;
  } else if (order == 'Y') {
    y = n1, yl = l1, m = n2, d = n3;
  } else if (order == 'D') {
    d = n1, m = n2, y = n3, yl = l3;
  } else {
    m = n1, d = n2, y = n3, yl = l3;
  }
  if (yl <= 2) y = windowYear(y, fs);
  return TryEncodeDate(y, m, d, date);
}

bool scanAmPm(TScanner& sc, int& ampm, const TFormatSettings& fs) {
  if (sc.word(fs.TimeAMString) || sc.word("AM")) ampm = 0;
  else if (sc.word(fs.TimePMString) || sc.word("PM")) ampm = 1;
  else return false;
  return true;
}

bool scanTime(TScanner& sc, TDateTime& time, const TFormatSettings& fs) {
  int ampm = -1, digits;
  scanAmPm(sc, ampm, fs);
  int h, mi = 0, s = 0, ms = 0;
  if (!sc.number(h, digits)) return false;
  bool minutes = false;
  if (sc.ch(fs.TimeSeparator)) {
    if (!sc.number(mi, digits)) return false;
    minutes = true;
    if (sc.ch(fs.TimeSeparator)) {
      if (!sc.number(s, digits)) return false;
      if (sc.ch(fs.DecimalSeparator) && !sc.number(ms, digits)) return false;
    }
  }
  if (ampm < 0) scanAmPm(sc, ampm, fs);
  if (!minutes && ampm < 0) return false;
  if (ampm >= 0) {
    if (h > 12) return false;
    if (h == 12) h = 0;
    if (ampm == 1) h += 12;
  }
  return TryEncodeTime(h, mi, s, ms, time);
}

}  // namespace

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInAMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : d[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& dt) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInAMonth(y, m)) return false;
  dt = double(daysFromCivil(y, m, d) + UnixDateDelta);
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime dt;
  if (!TryEncodeDate(y, m, d, dt)) throw EConvertError("Invalid argument to date encode");
  return dt;
}

bool TryEncodeTime(int h, int mi, int s, int ms, TDateTime& dt) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  dt = (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int h, int mi, int s, int ms) {
  TDateTime dt;
  if (!TryEncodeTime(h, mi, s, ms, dt)) throw EConvertError("Invalid argument to time encode");
  return dt;
}

void DecodeDate(TDateTime dt, int& y, int& m, int& d) {
  TDateParts p = decodeAll(dt);
  y = p.year;
  m = p.month;
  d = p.day;
}

void DecodeTime(TDateTime dt, int& h, int& mi, int& s, int& ms) {
  TDateParts p = decodeAll(dt);
  h = p.hour;
  mi = p.minute;
  s = p.second;
  ms = p.msec;
}

int DayOfWeek(TDateTime dt) { return decodeAll(dt).dow; }

static double (*clockOverride)() = nullptr;

void SetClockOverride(double (*now)()) { clockOverride = now; }

TDateTime Now() {
  if (clockOverride) return clockOverride();
  using namespace std::chrono;
  auto t = system_clock::now();
  std::time_t secs = system_clock::to_time_t(t);
  int ms = int(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
  std::tm lt{};
  localtime_r(&secs, &lt);
  return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
         EncodeTime(lt.tm_hour, lt.tm_min, std::min(lt.tm_sec, 59), ms);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return std::fabs(n - std::trunc(n));
}

String FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  TDateParts p = decodeAll(dt);
  String out;
  formatInto(out, format.empty() ? std::string_view("c") : format, p, fs, 0);
  return out;
}

String FormatDateTime(std::string_view format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings()); }
String DateToStr(TDateTime dt) { return FormatDateTime("ddddd", dt); }
String TimeToStr(TDateTime dt) { return FormatDateTime("tt", dt); }
String DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

bool TryStrToDate(std::string_view s, TDateTime& dt, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime d;
  if (!scanDate(sc, d, fs)) return false;
  sc.skipBlanks();
  if (!sc.atEnd()) return false;
  dt = d;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& dt, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime t;
  if (!scanTime(sc, t, fs)) return false;
  sc.skipBlanks();
  if (!sc.atEnd()) return false;
  dt = t;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& dt, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime d = 0, t = 0;
  if (scanDate(sc, d, fs)) {
    sc.skipBlanks();
    if (!sc.atEnd() && (!scanTime(sc, t, fs) || (sc.skipBlanks(), !sc.atEnd()))) return false;
    dt = composeDateTime(d, t);
    return true;
  }
  return TryStrToTime(s, dt, fs);
}

bool TryStrToDate(std::string_view s, TDateTime& dt) { return TryStrToDate(s, dt, FormatSettings()); }
bool TryStrToTime(std::string_view s, TDateTime& dt) { return TryStrToTime(s, dt, FormatSettings()); }
bool TryStrToDateTime(std::string_view s, TDateTime& dt) { return TryStrToDateTime(s, dt, FormatSettings()); }

TDateTime StrToDate(std::string_view s) {
  TDateTime dt;
  if (!TryStrToDate(s, dt)) throw EConvertError(Format("'%s' is not a valid date", {String(s)}));
  return dt;
}

TDateTime StrToTime(std::string_view s) {
  TDateTime dt;
  if (!TryStrToTime(s, dt)) throw EConvertError(Format("'%s' is not a valid time", {String(s)}));
  return dt;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime dt;
  if (!TryStrToDateTime(s, dt)) throw EConvertError(Format("'%s' is not a valid date and time", {String(s)}));
  return dt;
}
