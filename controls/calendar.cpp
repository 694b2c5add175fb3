#include "controls/calendar.h"

#include "controls/dateutils.h"

const TEnumInfo& DayOfWeekNameEnum() {
  static const TEnumInfo e{"TDayOfWeekName", {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, 0};
  return e;
}

int CalendarMonthOffset(int firstDayOfWeek, TDayOfWeekName startOfWeek) {
  int offset = 2 - ((firstDayOfWeek - int(startOfWeek) + 7) % 7);
  return offset == 2 ? -5 : offset;
}

QM_DEFINE_CLASS(TQxCalendar) {
  d.Float("CalendarDate", &TQxCalendar::CalendarDate, &TQxCalendar::SetCalendarDate, ftDouble).Stored =
      [](const TObject* o) { return static_cast<const TQxCalendar*>(o)->storedDate(); };
  d.Int("Day", &TQxCalendar::Day, &TQxCalendar::SetDay).Stored = [](const TObject*) { return false; };
  d.Int("Month", &TQxCalendar::Month, &TQxCalendar::SetMonth).Stored = [](const TObject*) { return false; };
  d.Bool("ReadOnly", &TQxCalendar::ReadOnly, false);
  d.Enum("StartOfWeek", &TQxCalendar::StartOfWeek, &TQxCalendar::SetStartOfWeek, DayOfWeekNameEnum(), Mon);
  d.Bool("UseCurrentDate", &TQxCalendar::UseCurrentDate, &TQxCalendar::SetUseCurrentDate, true);
  MakeColorProp(d.Int("WeekendColor", &TQxCalendar::WeekendColor, &TQxCalendar::SetWeekendColor, clRed));
  d.Set("Weekends", &TQxCalendar::Weekends, &TQxCalendar::SetWeekends, DayOfWeekNameEnum(), TDaysOfWeek{Sun}.ToInt());
  d.Int("Year", &TQxCalendar::Year, &TQxCalendar::SetYear).Stored = [](const TObject*) { return false; };
  d.Event("OnChange", &TQxCalendar::OnChange);
}

TQxCalendar::TQxCalendar(TComponent* owner) : TDrawGrid(owner) {
  SetFixedCols(0);
  SetFixedRows(1);
  SetColCount(7);
  SetRowCount(7);
  SetScrollBars(ssNone);
  TGridOptions o = Options();
  o.Exclude(goRangeSelect);
  o.Include(goDrawFocusSelected);
  SetOptions(o);
  ControlStyle.Include(csFramed);
  fitCells();
  date_ = ::Date();
  UpdateCalendar();
}

int TQxCalendar::Day() const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  return d;
}
int TQxCalendar::Month() const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  return m;
}
int TQxCalendar::Year() const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  return y;
}

int TQxCalendar::DaysThisMonth() const { return DaysPerMonth(Year(), Month()); }

String TQxCalendar::CellText(int col, int row) const {
  if (row == 0) return FormatSettings().ShortDayNames[(int(startOfWeek_) + col) % 7];
  int n = monthOffset_ + col + (row - 1) * 7;
  return n >= 1 && n <= DaysThisMonth() ? IntToStr(n) : String();
}

bool TQxCalendar::IsWeekend(int col, int) const {
  return weekends_.Contains(TDayOfWeekName((int(startOfWeek_) + col) % 7));
}

void TQxCalendar::RefreshCalendar(bool dayOnly) {
  updating_ = true;
  try {
    int first = DayOfWeek(EncodeDate(Year(), Month(), 1));
    monthOffset_ = CalendarMonthOffset(first, startOfWeek_);
    int n = Day() - monthOffset_;
    FocusCell(n % 7, n / 7 + 1, false);
    if (dayOnly) Update();
    else Invalidate();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TQxCalendar::UpdateCalendar() { RefreshCalendar(false); }

void TQxCalendar::Change() { OnChange(this); }

void TQxCalendar::SetCalendarDate(TDateTime v) {
  if (v == date_) return;
  date_ = v;
  UpdateCalendar();
  Change();
}

void TQxCalendar::setDatePart(int index, int value) {
  if (value < 1) return;
  int y, m, d;
  DecodeDate(date_, y, m, d);
  switch (index) {
    case 1:
      // A year alone never makes an impossible date: outside the calendar it is ignored, and
      // 29 February becomes the 28th in a common year.
      if (value == y || value > 9999) return;
      y = value;
      d = std::min(d, DaysPerMonth(y, m));
      break;
    case 2:
      if (value > 12 || value == m) return;
      m = value;
      d = std::min(d, DaysPerMonth(y, m));
      break;
    default:
      if (value > DaysPerMonth(y, m) || value == d) return;
      d = value;
  }
  date_ = EncodeDate(y, m, d);
  useCurrentDate_ = false;
  RefreshCalendar(index == 3);
  Change();
}

void TQxCalendar::changeMonth(int delta) {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  TDateTime edge = delta > 0 ? EncodeDate(y, m, DaysPerMonth(y, m)) : EncodeDate(y, m, 1);
  int ny, nm, nd;
  DecodeDate(edge + delta, ny, nm, nd);
  SetCalendarDate(EncodeDate(ny, nm, std::min(d, DaysPerMonth(ny, nm))));
}

void TQxCalendar::NextYear() {
  if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() + 1);
}

void TQxCalendar::PrevYear() {
  if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() - 1);
}

void TQxCalendar::SetStartOfWeek(TDayOfWeekName v) {
  if (v == startOfWeek_) return;
  startOfWeek_ = v;
  UpdateCalendar();
}

void TQxCalendar::SetUseCurrentDate(bool v) {
  if (v == useCurrentDate_) return;
  useCurrentDate_ = v;
  if (v) {
    date_ = ::Date();
    UpdateCalendar();
  }
}

void TQxCalendar::SetWeekendColor(TColor c) {
  if (c == weekendColor_) return;
  weekendColor_ = c;
  Invalidate();
}

void TQxCalendar::SetWeekends(TDaysOfWeek v) {
  if (v == weekends_) return;
  weekends_ = v;
  UpdateCalendar();
}

void TQxCalendar::DrawCell(int c, int r, const TRect& rect, TGridDrawState state) {
  TCanvas* cv = Canvas();
  String text = CellText(c, r);
  if (IsWeekend(c, r) && !state.Contains(gdSelected)) cv->Font()->SetColor(weekendColor_);
  cv->Brush()->SetStyle(bsClear);
  int x = rect.Left + (rect.Width() - cv->TextWidth(text)) / 2;
  int y = rect.Top + (rect.Height() - cv->TextHeight(text)) / 2;
  cv->TextRect(rect, x, y, text);
  cv->Brush()->SetStyle(bsSolid);
  TDrawGrid::DrawCell(c, r, rect, state);
}

bool TQxCalendar::SelectCell(int c, int r) {
  if ((ReadOnly && !updating_) || CellText(c, r).empty()) return false;
  return TDrawGrid::SelectCell(c, r);
}

void TQxCalendar::Click() {
  String text = CellText(Col(), Row());
  int day;
  if (!text.empty() && TryStrToInt(text, day)) SetDay(day);
  TDrawGrid::Click();
}

void TQxCalendar::KeyDown(uint16_t& key, TShiftState shift) {
  if (shift.Empty()) {
    if (key == VK_LEFT || key == VK_SUBTRACT) {
      if (Day() > 1) SetDay(Day() - 1);
      else SetCalendarDate(date_ - 1);
      key = 0;
      return;
    }
    if (key == VK_RIGHT || key == VK_ADD) {
      if (Day() < DaysThisMonth()) SetDay(Day() + 1);
      else SetCalendarDate(date_ + 1);
      key = 0;
      return;
    }
  }
  TDrawGrid::KeyDown(key, shift);
}

void TQxCalendar::KeyPress(char32_t& key) {
  if (key == 'T' || key == 't') {
    SetCalendarDate(::Date());
    key = 0;
    return;
  }
  TDrawGrid::KeyPress(key);
}

void TQxCalendar::Resize() {
  TDrawGrid::Resize();
  fitCells();
}

void TQxCalendar::fitCells() {
  int w = ClientWidth(), h = ClientHeight(), line = GridLineWidth();
  bool vert = Options().Contains(goFixedVertLine) || Options().Contains(goVertLine);
  SetDefaultColWidth(vert ? (w - 6 * line) / 7 : w / 7);
  SetDefaultRowHeight((h - 6 * line) / 7);
}

static TClassRegistration calendarClass{TQxCalendar::StaticClass()};
