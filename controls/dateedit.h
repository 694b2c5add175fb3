#pragma once
// The date edit: a combo edit whose text is held in a date mask made from the short date
// format, whose button drops down the popup calendar (or opens the date dialog), and whose Date
// converts between the text and a date.

#include "controls/calendar.h"
#include "controls/comboedit.h"

enum TCalendarStyle { csPopup, csDialog };
const TEnumInfo& CalendarStyleEnum();
enum TYearDigits { dyDefault, dyFour, dyTwo };
const TEnumInfo& YearDigitsEnum();
using TExecDateDialog = TEvent<TObject*, TDateTime&, bool&>;

class TCustomDateEdit : public TCustomComboEdit {
  QM_CLASS(TCustomDateEdit, TCustomComboEdit)
public:
  explicit TCustomDateEdit(TComponent* owner);
  ~TCustomDateEdit() override;
  void BeforeDestruction() override;

  // The text read with DateFormat; an empty or unreadable text gives the null date (today
  // with DefaultToday).
  TDateTime GetDate() const;
  TDateTime Date() const { return GetDate(); }
  // A valid date shows in DateFormat without its time; anything else (the null date too)
  // shows the blank mask, or today with DefaultToday.
  void SetDate(TDateTime v);
  String DateFormat() const { return dateFormat_; }

  char BlanksChar() const { return blanksChar_; }
  void SetBlanksChar(char c);
  TStrings* CalendarHints() const { return hints_; }
  void SetCalendarHints(TStrings* s) { hints_->Assign(s); }
  TCalendarStyle CalendarStyle() const { return Popup() ? csPopup : csDialog; }
  void SetCalendarStyle(TCalendarStyle s);
  bool CheckOnExit = false;
  bool DefaultToday = false;
  String DialogTitle;
  TColor PopupColor() const;
  void SetPopupColor(TColor c);
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName d);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek w);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor c);
  TYearDigits YearDigits() const { return yearDigits_; }
  void SetYearDigits(TYearDigits y);
  TExecDateDialog OnAcceptDate;

  void ApplyDate(TDateTime v);
  static TDateTime DateOrDefault(TDateTime value, TDateTime def);
  bool UsesFourDigitYear() const;
  String GetDateMask() const;
  // Raises EConvertError "''%s'' is not a valid date" (focus back in the edit) for a text
  // that is not a date; a blank field passes.
  void CheckValidDate();
  bool IsTextStored() const;
  virtual void UpdateMask();

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void DoExit() override;
  void Loaded() override;

protected:
  TBitmap* GetDefaultBitmap(bool& destroyNeeded) override;
  bool AcceptPopup(Variant& value) override;
  void AcceptValue(const Variant& value) override;
  void SetPopupValue(const Variant& value) override;
  void ButtonClick() override;
  void Change() override;

private:
  void updateFormat();
  void updatePopup();
  void createPopup();
  void hintsChanged();
  String dateFormat_;
  char blanksChar_ = ' ';
  TStringList* hints_;
  TColor popupColor_ = clBtnFace;
  TDayOfWeekName startOfWeek_ = Mon;
  TDaysOfWeek weekends_{Sun};
  TColor weekendColor_ = clRed;
  TYearDigits yearDigits_ = dyDefault;
  bool formatting_ = false;
  int settingsListener_ = -1;
};

class TDateEdit : public TCustomDateEdit {
  QM_CLASS(TDateEdit, TCustomDateEdit)
public:
  explicit TDateEdit(TComponent* owner);
};

// A date as text in a format of "DD", "MM", "YY"/"YYYY" fields and "/" separators.
String FormatDateByMask(const String& format, TDateTime date);
