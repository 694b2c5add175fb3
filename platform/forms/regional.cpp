#include "platform/forms/regional.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/forms/forms_p.h"

namespace {

bool isSpace(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009); }

bool isFormatLetter(QChar c) { return QStringLiteral("dMyhHmszapAPt").contains(c); }

// A locale's two-digit year becomes four digits: an invoice date must not be ambiguous.
QString widenYear(const QString& f) {
  QString r;
  for (int i = 0; i < f.size();) {
    if (f[i] == '\'') {
      int end = f.indexOf('\'', i + 1);
      if (end < 0) end = f.size() - 1;
      r += f.mid(i, end - i + 1);
      i = end + 1;
      continue;
    }
    int n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    r += (f[i] == 'y' && n == 2) ? QStringLiteral("yyyy") : f.mid(i, n);
    i += n;
  }
  return r;
}

// The text between the first two fields of a format: the locale's date or time separator.
QString fieldSeparator(const QString& f, const QString& fallback) {
  int i = 0;
  while (i < f.size() && !isFormatLetter(f[i])) ++i;
  while (i < f.size() && i + 1 < f.size() && f[i + 1] == f[i]) ++i;
  ++i;
  QString sep;
  while (i < f.size() && !isFormatLetter(f[i]) && f[i] != '\'') sep += f[i++];
  QString t = sep.trimmed();
  if (!t.isEmpty()) return t;
  return sep.isEmpty() ? fallback : sep;
}

// Qt's date-time format letters turned into the class library's: "m" minutes become "n",
// "AP" becomes "AMPM", the time zone is left out and other literal text is quoted. "/" and ":"
// stay separators only where they are the locale's; other separator text stays literal.
String convertFormat(const QString& f, const QString& dateSep, const QString& timeSep) {
  QString r;
  auto quoted = [&](const QString& text) {
    if (text.isEmpty()) return;
    if (text.contains('"')) r += '\'' + text + '\'';
    else r += '"' + text + '"';
  };
  for (int i = 0; i < f.size();) {
    QChar c = f[i];
    if (c == '\'') {
      int end = f.indexOf('\'', i + 1);
      if (end < 0) end = f.size();
      quoted(end == i + 1 ? QStringLiteral("'") : f.mid(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    int n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    if (c == 'd' || c == 'M' || c == 'y' || c == 's' || c == 'z') {
      r += f.mid(i, n);
    } else if (c == 'h' || c == 'H') {
      r += QString(n, 'h');
    } else if (c == 'm') {
      r += QString(n, 'n');
    } else if (c == 'a' || c == 'A') {
      // "AP", "ap", "A" and "a" all stand for the locale's AM/PM strings.
      if (n == 1 && i + 1 < f.size() && (f[i + 1] == 'p' || f[i + 1] == 'P')) ++n;
      r += QStringLiteral("AMPM");
    } else if (c == 't') {
      while (!r.isEmpty() && isSpace(r.back())) r.chop(1);  // the time zone and its blank
    } else if (c.isLetter()) {
      quoted(f.mid(i, n));
    } else {
      n = 1;
      if (c == '/') r += dateSep == "/" ? QStringLiteral("/") : QStringLiteral("'/'");
      else if (c == ':') r += timeSep == ":" ? QStringLiteral(":") : QStringLiteral("':'");
      else if (c == '"') r += QStringLiteral("'\"'");
      else r += c;
    }
    i += n;
  }
  while (!r.isEmpty() && isSpace(r.back())) r.chop(1);
  return FromQ(r);
}

// The digits and separators of a formatted amount, replaced by "1"; blanks made plain.
QString amountShape(const QString& s, const QLocale& loc) {
  QString r;
  int first = -1, last = -1;
  for (int i = 0; i < s.size(); ++i)
    if (s[i].isDigit()) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) return s;
  r = s.left(first) + '1' + s.mid(last + 1);
  QString out;
  for (QChar c : r) {
    if (isSpace(c)) out += ' ';
    else if (c == QChar(0x2212) || QString(c) == loc.negativeSign()) out += '-';
    else out += c;
  }
  return out;
}

void currencyFormats(const QLocale& loc, TFormatSettings& fs) {
  const QString sym = QStringLiteral("\u00A4");
  QString pos = loc.toCurrencyString(1.0, sym);
  // Decimals: digits after the decimal separator in the locale's own rendering of one.
  int decimals = 0;
  int point = int(pos.lastIndexOf(loc.decimalPoint()));
  if (point >= 0)
    for (int i = point + int(loc.decimalPoint().size()); i < pos.size() && pos[i].isDigit(); ++i) ++decimals;
  fs.CurrencyDecimals = uint8_t(decimals);

  static const char* const positive[] = {"\u00A41", "1\u00A4", "\u00A4 1", "1 \u00A4"};
  QString p = amountShape(pos, loc);
  for (int i = 0; i < 4; ++i)
    if (p == QString::fromUtf8(positive[i])) fs.CurrencyFormat = uint8_t(i);

  static const char* const negative[] = {"(\u00A41)", "-\u00A41",  "\u00A4-1",  "\u00A41-",  "(1\u00A4)",  "-1\u00A4",
                                         "1-\u00A4",  "1\u00A4-",  "-1 \u00A4", "-\u00A4 1", "1 \u00A4-", "\u00A4 1-",
                                         "\u00A4 -1", "1- \u00A4", "(\u00A4 1)", "(1 \u00A4)"};
  QString n = amountShape(loc.toCurrencyString(-1.0, sym), loc);
  bool found = false;
  for (int i = 0; i < 16 && !found; ++i)
    if (n == QString::fromUtf8(negative[i])) {
      fs.NegCurrFormat = uint8_t(i);
      found = true;
    }
  if (!found) {
    // Unknown shape: a leading minus on the positive form.
    static const uint8_t fromPositive[] = {1, 5, 9, 8};
    fs.NegCurrFormat = fromPositive[fs.CurrencyFormat];
  }
}

QLocale localeNamed(std::string_view name) {
  if (name.empty()) return QLocale::system();
  QString n = ToQ(name);
  int cut = int(n.indexOf(QRegularExpression(QStringLiteral("[.@]"))));
  if (cut >= 0) n = n.left(cut);
  return QLocale(n);
}

}  // namespace

TFormatSettings LocaleFormatSettings(std::string_view localeName) {
  TFormatSettings fs;
  QLocale loc = localeNamed(localeName);
  // No locale configured ("C", "POSIX"): the program's own defaults.
  if (loc.language() == QLocale::C) return fs;

  fs.DecimalSeparator = FromQ(loc.decimalPoint());
  fs.ThousandSeparator = FromQ(loc.groupSeparator());
  if (fs.DecimalSeparator == ",") fs.ListSeparator = String(1, ';');
  QString sym = loc.currencySymbol(QLocale::CurrencySymbol);
  if (!sym.isEmpty()) fs.CurrencyString = FromQ(sym);
  currencyFormats(loc, fs);

  QString shortDate = widenYear(loc.dateFormat(QLocale::ShortFormat));
  QString longDate = loc.dateFormat(QLocale::LongFormat);
  QString shortTime = loc.timeFormat(QLocale::ShortFormat);
  QString longTime = loc.timeFormat(QLocale::LongFormat);
  QString dateSep = fieldSeparator(shortDate, QStringLiteral("/"));
  QString timeSep = fieldSeparator(shortTime, QStringLiteral(":"));
  fs.DateSeparator = FromQ(dateSep);
  fs.TimeSeparator = FromQ(timeSep);
  fs.ShortDateFormat = convertFormat(shortDate, dateSep, timeSep);
  fs.LongDateFormat = convertFormat(longDate, dateSep, timeSep);
  fs.ShortTimeFormat = convertFormat(shortTime, dateSep, timeSep);
  fs.LongTimeFormat = convertFormat(longTime, dateSep, timeSep);
  if (!loc.amText().isEmpty()) fs.TimeAMString = FromQ(loc.amText());
  if (!loc.pmText().isEmpty()) fs.TimePMString = FromQ(loc.pmText());

  for (int m = 1; m <= 12; ++m) {
    fs.LongMonthNames[m - 1] = FromQ(loc.monthName(m, QLocale::LongFormat));
    fs.ShortMonthNames[m - 1] = FromQ(loc.monthName(m, QLocale::ShortFormat));
  }
  for (int d = 0; d < 7; ++d) {
    int q = d == 0 ? 7 : d;  // Qt counts Monday 1 .. Sunday 7; the names start on Sunday
    fs.LongDayNames[d] = FromQ(loc.dayName(q, QLocale::LongFormat));
    fs.ShortDayNames[d] = FromQ(loc.dayName(q, QLocale::ShortFormat));
  }
  fs.MetricSystem = loc.measurementSystem() != QLocale::ImperialUSSystem;
  return fs;
}

void LoadUserFormatSettings() { SetFormatSettings(LocaleFormatSettings()); }
