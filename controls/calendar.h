#pragma once
// The month calendar: a 7 x 7 grid, a header row of short day names over six rows of day
// numbers. It holds one date, which the mouse, the arrow and numeric-pad plus/minus keys, T
// (today) and the month and year steps change.

#include "platform/forms/grids.h"

enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TDaysOfWeek = TSet<TDayOfWeekName>;
const TEnumInfo& DayOfWeekNameEnum();

// Day number that column 0 of row 1 holds for a month whose first day falls on dayOfWeek
// (1 Sunday .. 7 Saturday): -5..1, so day 1 always lies in row 1.
int CalendarMonthOffset(int firstDayOfWeek, TDayOfWeekName startOfWeek);

class TQxCalendar : public TDrawGrid {
  QM_CLASS(TQxCalendar, TDrawGrid)
public:
  explicit TQxCalendar(TComponent* owner);

  TDateTime CalendarDate() const { return date_; }
  void SetCalendarDate(TDateTime v);
  int Day() const;
  void SetDay(int v) { setDatePart(3, v); }
  int Month() const;
  void SetMonth(int v) { setDatePart(2, v); }
  int Year() const;
  void SetYear(int v) { setDatePart(1, v); }
  bool ReadOnly = false;
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName v);
  bool UseCurrentDate() const { return useCurrentDate_; }
  void SetUseCurrentDate(bool v);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor c);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek v);
  TNotifyEvent OnChange;

  String CellText(int col, int row) const;
  int DaysThisMonth() const;
  bool IsWeekend(int col, int row) const;
  int MonthOffset() const { return monthOffset_; }
  void NextMonth() { changeMonth(1); }
  void PrevMonth() { changeMonth(-1); }
  void NextYear();
  void PrevYear();
  virtual void UpdateCalendar();
  void RefreshCalendar(bool dayOnly);

  void Click() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;

protected:
  virtual void Change();
  void DrawCell(int c, int r, const TRect& rect, TGridDrawState state) override;
  bool SelectCell(int c, int r) override;
  void Resize() override;

private:
  bool storedDate() const { return !useCurrentDate_; }
  void setDatePart(int index, int value);
  void changeMonth(int delta);
  void fitCells();
  TDateTime date_ = 0;
  TDayOfWeekName startOfWeek_ = Mon;
  bool useCurrentDate_ = true;
  TColor weekendColor_ = clRed;
  TDaysOfWeek weekends_{Sun};
  int monthOffset_ = 1;
  bool updating_ = false;
};
