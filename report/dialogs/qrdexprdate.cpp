// Date and time functions on texts in the locale's formats, the message boxes and the colours.
#include <cmath>

#include "platform/core/threads.h"
#include "platform/forms/controls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/dialogs/qrdexpr.h"
#include "report/runtime/reportdialog.h"

QM_DEFINE_CLASS(TQREvDateDiffFunction) {}
QM_DEFINE_CLASS(TQREvPrintDateFunction) {}
QM_DEFINE_CLASS(TQREvReformatDateFunction) {}
QM_DEFINE_CLASS(TQREvCalcDateFunction) {}
QM_DEFINE_CLASS(TQREvExtractDayFunction) {}
QM_DEFINE_CLASS(TQREvExtractMonthFunction) {}
QM_DEFINE_CLASS(TQREvExtractYearFunction) {}
QM_DEFINE_CLASS(TQREvDayOfWeekFunction) {}
QM_DEFINE_CLASS(TQREvWeekOfYearFunction) {}
QM_DEFINE_CLASS(TQREvDayStringFunction) {}
QM_DEFINE_CLASS(TQREvMonthStringFunction) {}
QM_DEFINE_CLASS(TQREvCalcTimeFunction) {}
QM_DEFINE_CLASS(TQREvOKBox) {}
QM_DEFINE_CLASS(TQREvOKCancelBox) {}
QM_DEFINE_CLASS(TQREvYesNoBox) {}
QM_DEFINE_CLASS(TQREvRGBColor) {}
QM_DEFINE_CLASS(TQREvColorConstant) {}
QM_DEFINE_CLASS(TQREvBlack) {}
QM_DEFINE_CLASS(TQREvMaroon) {}
QM_DEFINE_CLASS(TQREvGreen) {}
QM_DEFINE_CLASS(TQREvOlive) {}
QM_DEFINE_CLASS(TQREvNavy) {}
QM_DEFINE_CLASS(TQREvPurple) {}
QM_DEFINE_CLASS(TQREvTeal) {}
QM_DEFINE_CLASS(TQREvGray) {}
QM_DEFINE_CLASS(TQREvSilver) {}
QM_DEFINE_CLASS(TQREvRed) {}
QM_DEFINE_CLASS(TQREvLime) {}
QM_DEFINE_CLASS(TQREvBlue) {}
QM_DEFINE_CLASS(TQREvFuchsia) {}
QM_DEFINE_CLASS(TQREvAqua) {}
QM_DEFINE_CLASS(TQREvWhite) {}
QM_DEFINE_CLASS(TQREvYellow) {}

// ---------------------------------------------------------------- day numbers

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12, day from 1 on).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

const int64_t kDay0 = daysFromCivil(1900, 1, 1);

// A date text read by the locale's date-and-time conversion.
TDateTime readDate(const String& s) { return StrToDateTime(s); }

}  // namespace

int64_t EncodeDayNumber(int64_t Day, int64_t Month, int64_t Year) {
  return daysFromCivil(Year, Month, 1) + Day - 1 - kDay0;
}

void DecodeDayNumber(int64_t N, int& Day, int& Month, int64_t& Year) { civilFromDays(N + kDay0, Year, Month, Day); }

int64_t AddToDayNumber(int64_t N, int64_t Days, int64_t Months, int64_t Years) {
  int d = 0, m = 0;
  int64_t y = 0;
  DecodeDayNumber(N, d, m, y);
  const int64_t k = m + Months - 1;
  y += Years + floorDiv(k, 12);
  m = int(floorMod(k, 12)) + 1;
  return EncodeDayNumber(d, m, y) + Days;
}

int IsoWeekOfYear(TDateTime Date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(Date, y, m, d);
  const int64_t day = daysFromCivil(y, m, d);
  // Monday 0 .. Sunday 6 (1970-01-01 was a Thursday).
  const int64_t weekday = floorMod(day + 3, 7);
  const int64_t thursday = day - weekday + 3;
  int64_t ty = 0;
  int tm = 0, td = 0;
  civilFromDays(thursday, ty, tm, td);
  return int((thursday - daysFromCivil(ty, 1, 1)) / 7 + 1);
}

// ---------------------------------------------------------------- functions

void TQREvDateDiffFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS")) return;
  try {
    TDateTime a = readDate(Arg(0).StrResult), b = readDate(Arg(1).StrResult);
    result = TQREvResult::Float(b - a);
  } catch (...) {
  }
}

void TQREvPrintDateFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("")) return;
  TReportPrinterDialog* dialog = RunningReportDialog();
  result = TQREvResult::Str(dialog && !dialog->PrintDateText.empty() ? dialog->PrintDateText : DateToStr(Date()));
}

void TQREvReformatDateFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SS") || Arg(0).StrResult.empty()) return;
  try {
    result = TQREvResult::Str(FormatDateTime(Arg(1).StrResult, readDate(Arg(0).StrResult)));
  } catch (...) {
  }
}

void TQREvCalcDateFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SNNN")) return;
  try {
    int y = 0, m = 0, d = 0;
    DecodeDate(readDate(Arg(0).StrResult), y, m, d);
    const int64_t n = AddToDayNumber(EncodeDayNumber(d, m, y), Arg(1).IntResult, Arg(2).IntResult, Arg(3).IntResult);
    int64_t ry = 0;
    int rm = 0, rd = 0;
    DecodeDayNumber(n, rd, rm, ry);
    // Outside the years the date type holds, EncodeDate raises: the error result.
    if (ry < 1 || ry > 9999) return;
    result = TQREvResult::Str(DateToStr(EncodeDate(int(ry), rm, rd)));
  } catch (...) {
  }
}

namespace {

template <class F> void dateField(const TQREvResult& arg, TQREvResult& result, F part) {
  try {
    int y = 0, m = 0, d = 0;
    TDateTime dt = readDate(arg.StrResult);
    DecodeDate(dt, y, m, d);
    result = TQREvResult::Int(part(dt, y, m, d));
  } catch (...) {
  }
}

}  // namespace

void TQREvExtractDayFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) dateField(Arg(0), result, [](TDateTime, int, int, int d) { return d; });
}

void TQREvExtractMonthFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) dateField(Arg(0), result, [](TDateTime, int, int m, int) { return m; });
}

void TQREvExtractYearFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) dateField(Arg(0), result, [](TDateTime, int y, int, int) { return y; });
}

void TQREvDayOfWeekFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) dateField(Arg(0), result, [](TDateTime dt, int, int, int) { return DayOfWeek(dt); });
}

void TQREvWeekOfYearFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) dateField(Arg(0), result, [](TDateTime dt, int, int, int) { return IsoWeekOfYear(dt); });
}

void TQREvDayStringFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("N") && Arg(0).IntResult >= 1 && Arg(0).IntResult <= 7)
    result = TQREvResult::Str(FormatSettings().LongDayNames[Arg(0).IntResult - 1]);
}

void TQREvMonthStringFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("N") && Arg(0).IntResult >= 1 && Arg(0).IntResult <= 12)
    result = TQREvResult::Str(FormatSettings().LongMonthNames[Arg(0).IntResult - 1]);
}

void TQREvCalcTimeFunction::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("SNNN")) return;
  try {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(StrToTime(Arg(0).StrResult), h, m, s, ms);
    // Seconds of the day, wide enough for any three integers, whole days dropped.
    int64_t secs = int64_t(h) * 3600 + int64_t(m) * 60 + s + int64_t(Arg(1).IntResult) * 3600 +
                   int64_t(Arg(2).IntResult) * 60 + Arg(3).IntResult;
    secs = floorMod(secs, 86400);
    TDateTime t = EncodeTime(int(secs / 3600), int(secs / 60 % 60), int(secs % 60), ms);
    result = TQREvResult::Str(FormatDateTime(FormatSettings().LongTimeFormat, t));
  } catch (...) {
  }
}

namespace {

// The boxes are unguarded: the kind is set first, and what the dialog raises reaches the caller.
int askUser(const String& text, TMsgDlgButtons buttons) {
  int answer = mrNone;
  TThread::Synchronize(nullptr, [&] { answer = MessageDlg(text, mtInformation, buttons, 0); });
  return answer;
}

void messageBox(const TQREvResult& text, TQREvResult& result, TMsgDlgButtons buttons, int yes) {
  result.SetBool(false);
  result.BooResult = askUser(text.StrResult, buttons) == yes;
}

}  // namespace

void TQREvOKBox::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) messageBox(Arg(0), result, TMsgDlgButtons{mbOK}, mrOk);
}

void TQREvOKCancelBox::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) messageBox(Arg(0), result, mbOKCancel, mrOk);
}

void TQREvYesNoBox::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (ArgsAre("S")) messageBox(Arg(0), result, mbYesNo, mrYes);
}

void TQREvRGBColor::Calculate(TQREvResult& result) {
  result = TQREvResult::Error("");
  if (!ArgsAre("NNN")) return;
  int r = Arg(0).IntResult, g = Arg(1).IntResult, b = Arg(2).IntResult;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return;
  result = TQREvResult::Int(b * 65536 + g * 256 + r);
}
