#include "controls/dateedit.h"

#include <cstdio>

#include "controls/dateutils.h"

QM_DEFINE_CLASS(TDateEdit) {
  d.Int("NumGlyphs", &TDateEdit::NumGlyphs, 2);
  MakeColorProp(d.Int("PopupColor", &TDateEdit::PopupColor));
  d.Str("DialogTitle", &TDateEdit::DialogTitle);
}

TDateEdit::TDateEdit(TComponent* owner) : TCustomEdit(owner) {}

String TDateEdit::DateFormat() const { return DefaultDateFormat(DefaultFourDigitYear); }

TDateTime TDateEdit::Date() const { return TextToDateOrDefault(DateFormat(), Text(), NullDate); }

void TDateEdit::SetDate(TDateTime v) {
  if (v == NullDate || !IsValidDateTime(v)) {
    SetText("");
    return;
  }
  SetText(FormatDateByMask(DateFormat(), v));
}

String FormatDateByMask(const String& format, TDateTime date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  String out;
  String f = UpperCase(format);
  char buf[16];
  for (size_t i = 0; i < f.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < f.size() && f[i + n] == c) ++n;
      return n;
    };
    char c = f[i];
    size_t n = run(c);
    if (c == 'D') std::snprintf(buf, sizeof buf, "%02d", d), out += buf;
    else if (c == 'M') std::snprintf(buf, sizeof buf, "%02d", m), out += buf;
    else if (c == 'Y') std::snprintf(buf, sizeof buf, n >= 4 ? "%04d" : "%02d", n >= 4 ? y : y % 100), out += buf;
    else if (c == '/') for (size_t k = 0; k < n; ++k) out += FormatSettings().DateSeparator;
    else out.append(n, c);
    i += n;
  }
  return out;
}

static TClassRegistration dateEditClass{TDateEdit::StaticClass()};
