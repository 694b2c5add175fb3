#include "controls/dateutils.h"

#include <cmath>

namespace {

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Character i (1-based) of a text, 0 outside it.
char32_t at(const std::u32string& s, int i) { return i >= 1 && i <= int(s.size()) ? s[size_t(i - 1)] : 0; }

char32_t asciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

bool fourDigitYearAtStart() { return Pos("YYYY", UpperCase(FormatSettings().ShortDateFormat)) > 0; }

}  // namespace

bool DefaultFourDigitYear = fourDigitYearAtStart();

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysPerMonth(int year, int month) {
  int d = kMonthDays[(month - 1) % 12];
  if (month == 2 && IsLeapYear(year)) ++d;
  return d;
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysPerMonth(year, month);
}

bool IsValidDateTime(TDateTime value) {
  try {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return IsValidDate(y, m, d);
  } catch (...) {
    return false;
  }
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

int ExpandTwoDigitYear(int year) {
  if (year >= 100) return year;
  int n = CurrentYear() - YearWindowOffset;
  int result = year + (n / 100) * 100;
  if (YearWindowOffset > 0 && n > result) result += 100;
  return result;
}

void SkipBlanks(const String& text, int& pos) {
  std::u32string s = Utf8ToU32(text);
  while (at(s, pos) == U' ') ++pos;
}

bool ReadNumber(const String& text, int maxLength, int& pos, int& number) {
  SkipBlanks(text, pos);
  std::u32string s = Utf8ToU32(text);
  int value = 0, taken = 0, i = pos;
  while (i <= int(s.size()) && taken < maxLength && at(s, i) >= U'0' && at(s, i) <= U'9' && value < 1000) {
    value = value * 10 + int(at(s, i) - U'0');
    ++i;
    ++taken;
  }
  if (taken == 0) return false;
  pos = i;
  number = value;
  return true;
}

bool ReadSeparator(const String& text, int& pos, const String& sep) {
  SkipBlanks(text, pos);
  std::u32string s = Utf8ToU32(text);
  std::u32string c = Utf8ToU32(sep);
  if (c.empty()) return false;
  for (size_t k = 0; k < c.size(); ++k)
    if (at(s, pos + int(k)) != c[k]) return false;
  pos += int(c.size());
  return true;
}

void SkipToDigit(const String& text, int& pos) {
  std::u32string s = Utf8ToU32(text);
  while (pos <= int(s.size()) && !(at(s, pos) >= U'0' && at(s, pos) <= U'9')) ++pos;
}

TDateFieldOrder DateOrderFromFormat(const String& format) {
  for (char c : format) {
    switch (c & ~0x20) {
      case 'D': return dfoDMY;
      case 'M': return dfoMDY;
      case 'Y':
      case 'E': return dfoYMD;
      default: break;
    }
  }
  return dfoDMY;
}

int MonthFromLongName(const String& text, int maxLen) {
  if (text.empty()) return 0;
  for (int m = 1; m <= 12; ++m) {
    const String& name = FormatSettings().LongMonthNames[m - 1];
    if (name.empty()) continue;
    if (AnsiCompareText(Copy(name, 1, maxLen), Copy(text, 1, maxLen)) == 0) return m;
  }
  return 0;
}

void ExtractFormatField(const String& format, const String& text, char letter, int count, int& value, int blank,
                        int def) {
  value = def;
  char32_t l = asciiUpper(char32_t(static_cast<unsigned char>(letter)));
  std::u32string f = Utf8ToU32(AnsiUpperCase(format)), t = Utf8ToU32(text);
  int len = int(f.size());
  if (int(t.size()) < len) len = int(t.size());
  else if (int(t.size()) > len) return;
  std::u32string run(size_t(count), l);
  size_t found = f.find(run);
  if (found == std::u32string::npos) return;
  std::u32string got;
  for (int i = int(found) + 1; i <= len && asciiUpper(at(f, i)) == l && got.size() < 20; ++i)
    if (at(t, i) != U' ') got += at(t, i);
  if (got.empty()) {
    value = blank;
    return;
  }
  String g = U32ToUtf8(got);
  if (count > 1) {
    int m = MonthFromLongName(g, int(got.size()));
    value = m == 0 ? -1 : m;
  } else if (!TryStrToInt(g, value)) {
    value = -1;
  }
}

bool ParseDateByFormat(const String& format, const String& text, int& day, int& month, int& year) {
  ExtractFormatField(format, text, 'M', 3, month, -1, 0);
  if (month == 0) ExtractFormatField(format, text, 'M', 1, month, -1, 0);
  ExtractFormatField(format, text, 'D', 1, day, -1, 1);
  // A blank year field means the current year, as a date typed without its year does.
  ExtractFormatField(format, text, 'Y', 1, year, CurrentYear(), CurrentYear());
  year = ExpandTwoDigitYear(year);
  if (IsValidDate(year, month, day)) return true;
  int pos = 1;
  return ParseSeparatedDate(text, format, pos, year, month, day);
}

bool ParseSeparatedDate(const String& text, const String& format, int& pos, int& year, int& month, int& day) {
  year = month = day = 0;
  TDateFieldOrder order = DateOrderFromFormat(format);
  const String sep = FormatSettings().DateSeparator;
  if (!FormatSettings().ShortDateFormat.empty() && FormatSettings().ShortDateFormat[0] == 'g') SkipToDigit(text, pos);
  const int maxLen = 0x7FFFFFFF;
  int n1 = 0, n2 = 0, n3 = 0;
  if (!ReadNumber(text, maxLen, pos, n1) || !ReadSeparator(text, pos, sep) || !ReadNumber(text, maxLen, pos, n2))
    return false;
  if (ReadSeparator(text, pos, sep)) {
    if (!ReadNumber(text, maxLen, pos, n3)) return false;
    switch (order) {
      case dfoMDY: month = n1, day = n2, year = n3; break;
      case dfoDMY: day = n1, month = n2, year = n3; break;
      case dfoYMD: year = n1, month = n2, day = n3; break;
    }
    year = ExpandTwoDigitYear(year);
  } else {
    year = CurrentYear();
    if (order == dfoDMY) day = n1, month = n2;
    else month = n1, day = n2;
  }
  ReadSeparator(text, pos, sep);
  SkipBlanks(text, pos);
  return IsValidDate(year, month, day) && pos > int(Utf8ToU32(text).size());
}

bool TryTextToDate(const String& format, const String& text, TDateTime& date) {
  if (text.empty()) {
    date = NullDate;
    return true;
  }
  int d = 0, m = 0, y = 0;
  if (!ParseDateByFormat(format, text, d, m, y)) return false;
  return TryEncodeDate(y, m, d, date);
}

TDateTime TextToDateStrict(const String& format, const String& text) {
  TDateTime d;
  if (!TryTextToDate(format, text, d)) throw EConvertError("''" + text + "'' is not a valid date");
  return d;
}

TDateTime TextToDateOrDefault(const String& format, const String& text, TDateTime def) {
  TDateTime d;
  if (!TryTextToDate(format, text, d)) return std::trunc(def);
  return d;
}

String DefaultDateFormat(bool fourDigitYear) {
  switch (DateOrderFromFormat(FormatSettings().ShortDateFormat)) {
    case dfoMDY: return fourDigitYear ? "MM/DD/YYYY" : "MM/DD/YY";
    case dfoDMY: return fourDigitYear ? "DD/MM/YYYY" : "DD/MM/YY";
    case dfoYMD: return fourDigitYear ? "YYYY/MM/DD" : "YY/MM/DD";
  }
  return "DD/MM/YYYY";
}

String DefaultDateMask(char blanksChar, bool fourDigitYear) {
  String tail = String(";1;") + blanksChar;
  if (!fourDigitYear) return "!99/99/99" + tail;
  return DateOrderFromFormat(FormatSettings().ShortDateFormat) == dfoYMD ? "!9999/99/99" + tail : "!99/99/9999" + tail;
}
