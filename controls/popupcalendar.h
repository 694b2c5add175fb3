#pragma once
// The two ways of picking a date from the month calendar: the date edit's drop-down
// (TPopupCalendar) and the modal date dialog (TSelectDateDlg), both with a title bar of four
// navigation buttons around the month's name.

#include "controls/calendar.h"
#include "controls/comboedit.h"
#include "platform/forms/extctrls.h"

// Texts of the navigation buttons and the dialog (before "|" the short hint).
extern const char* const SPrevMonth;
extern const char* const SPrevYear;
extern const char* const SNextMonth;
extern const char* const SNextYear;
extern const char* const SDateDlgTitle;

constexpr int DefaultPopupCalendarWidth = 187;
constexpr int DefaultPopupCalendarHeight = 124;

// A speed button that repeats its click while held.
class TQxTimerSpeedButton : public TQxSpeedButton {
  QM_CLASS(TQxTimerSpeedButton, TQxSpeedButton)
public:
  explicit TQxTimerSpeedButton(TComponent* owner);
};

// The popup's calendar: never takes the focus, frames today's cell.
class TLocCalendar : public TQxCalendar {
  QM_CLASS(TLocCalendar, TQxCalendar)
public:
  explicit TLocCalendar(TComponent* owner);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void DrawCell(int c, int r, const TRect& rect, TGridDrawState state) override;
};

class TPopupCalendar : public TPopupWindow {
  QM_CLASS(TPopupCalendar, TPopupWindow)
public:
  explicit TPopupCalendar(TComponent* owner);
  TLocCalendar* Calendar = nullptr;
  TLabel* TitleLabel = nullptr;
  TQxTimerSpeedButton* Buttons[4] = {};  // previous year, previous month, next month, next year
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;

private:
  void updateTitle();
  void calendarMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y);
};

class TSelectDateDlg : public TForm {
  QM_CLASS(TSelectDateDlg, TForm)
public:
  explicit TSelectDateDlg(TComponent* owner);
  TQxCalendar* Calendar = nullptr;
  TLabel* TitleLabel = nullptr;
  TQxTimerSpeedButton* Buttons[4] = {};
  TDateTime Date() const { return Calendar->CalendarDate(); }
  // The null date shows today.
  void SetDate(TDateTime d);
  void TopPanelDblClick(TObject*);
  void PrevYearBtnClick(TObject*) { Calendar->PrevYear(); }
  void NextYearBtnClick(TObject*) { Calendar->NextYear(); }
  void PrevMonthBtnClick(TObject*) { Calendar->PrevMonth(); }
  void NextMonthBtnClick(TObject*) { Calendar->NextMonth(); }
  void CalendarChange(TObject*);
  void CalendarDblClick(TObject*) { SetModalResult(mrOk); }
  void FormKeyDown(TObject*, uint16_t& key, TShiftState shift);
};

// The system's message font, or "MS Sans Serif" 8 when there is none.
void ApplyDefaultDialogFont(TFont* font);
TPopupCalendar* CreatePopupCalendar(TComponent* owner, TBiDiMode bidi);
void ConfigurePopupCalendar(TPopupWindow* popup, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                            TColor weekendColor, TStrings* hints, bool fourDigitYear);
TSelectDateDlg* CreateDateDialog(const String& caption);
// Shows the dialog at date (today for the null date); true and the chosen date on OK.
bool ExecuteDateDialog(TDateTime& date, const String& caption, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                       TColor weekendColor, TStrings* hints);
