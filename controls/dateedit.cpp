#include "controls/dateedit.h"

#include <cstdio>

#include "controls/ctrlbitmaps.h"
#include "controls/dateutils.h"
#include "controls/popupcalendar.h"

const TEnumInfo& CalendarStyleEnum() {
  static const TEnumInfo e{"TCalendarStyle", {"csPopup", "csDialog"}, 0};
  return e;
}
const TEnumInfo& YearDigitsEnum() {
  static const TEnumInfo e{"TYearDigits", {"dyDefault", "dyFour", "dyTwo"}, 0};
  return e;
}

QM_DEFINE_CLASS(TCustomDateEdit) {
  d.Char("BlanksChar", &TCustomDateEdit::BlanksChar, &TCustomDateEdit::SetBlanksChar, ' ');
  d.Obj<TStrings>("CalendarHints", &TCustomDateEdit::CalendarHints, &TCustomDateEdit::SetCalendarHints);
  d.Enum("CalendarStyle", &TCustomDateEdit::CalendarStyle, &TCustomDateEdit::SetCalendarStyle, CalendarStyleEnum(), csPopup);
  d.Bool("CheckOnExit", &TCustomDateEdit::CheckOnExit, false);
  d.Bool("DefaultToday", &TCustomDateEdit::DefaultToday, false);
  d.Str("DialogTitle", &TCustomDateEdit::DialogTitle).Stored = [](const TObject* o) {
    const String& t = static_cast<const TCustomDateEdit*>(o)->DialogTitle;
    return !t.empty() && t != SDateDlgTitle;
  };
  d.Int("NumGlyphs", &TCustomDateEdit::NumGlyphs, &TCustomDateEdit::SetNumGlyphs, 2);
  MakeColorProp(d.Int("PopupColor", &TCustomDateEdit::PopupColor, &TCustomDateEdit::SetPopupColor, clBtnFace));
  d.Enum("StartOfWeek", &TCustomDateEdit::StartOfWeek, &TCustomDateEdit::SetStartOfWeek, DayOfWeekNameEnum(), Mon);
  MakeColorProp(d.Int("WeekendColor", &TCustomDateEdit::WeekendColor, &TCustomDateEdit::SetWeekendColor, clRed));
  d.Set("Weekends", &TCustomDateEdit::Weekends, &TCustomDateEdit::SetWeekends, DayOfWeekNameEnum(), TDaysOfWeek{Sun}.ToInt());
  d.Enum("YearDigits", &TCustomDateEdit::YearDigits, &TCustomDateEdit::SetYearDigits, YearDigitsEnum(), dyDefault);
  d.Event("OnAcceptDate", &TCustomDateEdit::OnAcceptDate);
  // The mask comes from the regional format when the edit is made, never from a stream.
  d.Str("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask).Stored = [](const TObject*) { return false; };
  // Stored only as a limit of one's own: the length of the regional mask follows the regional
  // format wherever the window is read.
  d.Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Stored = [](const TObject* o) {
    auto* e = static_cast<const TCustomDateEdit*>(o);
    return e->MaxLength() != e->MaskLength();
  };
  // The blank mask is no text worth keeping.
  d.Str("Text", &TControl::GetText, &TControl::SetText).Stored = [](const TObject* o) {
    return static_cast<const TCustomDateEdit*>(o)->IsTextStored();
  };
}
QM_DEFINE_CLASS(TDateEdit) {}

TCustomDateEdit::TCustomDateEdit(TComponent* owner) : TCustomComboEdit(owner) {
  DialogTitle = SDateDlgTitle;
  DefNumGlyphs = 2;
  hints_ = new TStringList();
  hints_->OnChange = [this](TObject*) { hintsChanged(); };
  ControlState.Include(csCreating);
  updateFormat();
  createPopup();
  SetGlyphKind(gkDefault);
  ControlState.Exclude(csCreating);
  // A changed date order or separator takes effect at once.
  settingsListener_ = AddFormatSettingsListener([](void* self) { static_cast<TCustomDateEdit*>(self)->UpdateMask(); }, this);
}

// The popup calendar is owned and goes before the destructors run.
void TCustomDateEdit::BeforeDestruction() {
  if (settingsListener_ >= 0) RemoveFormatSettingsListener(settingsListener_);
  settingsListener_ = -1;
  if (TPopupWindow* p = Popup()) p->OnCloseUp = nullptr;
  TCustomComboEdit::BeforeDestruction();
}

TCustomDateEdit::~TCustomDateEdit() {
  if (settingsListener_ >= 0) RemoveFormatSettingsListener(settingsListener_);
  hints_->OnChange = nullptr;
  delete hints_;
}

void TCustomDateEdit::createPopup() {
  TPopupCalendar* p = CreatePopupCalendar(this, BiDiMode);
  p->OnCloseUp = [this](TObject* s, bool accept) { PopupCloseUp(s, accept); };
  p->SetColor(popupColor_);
  setPopup(p);
  updatePopup();
}

TDateTime TCustomDateEdit::GetDate() const {
  return TextToDateOrDefault(dateFormat_, Text(), DefaultToday ? ::Date() : NullDate);
}

void TCustomDateEdit::SetDate(TDateTime v) {
  if (!IsValidDateTime(v) || v == NullDate) v = DefaultToday ? ::Date() : NullDate;
  TDateTime before = GetDate();
  SetText(v == NullDate ? String() : FormatDateByMask(dateFormat_, v));
  SetModified(GetDate() != before);
}

void TCustomDateEdit::ApplyDate(TDateTime v) {
  SetDate(v);
  SelectAll();
}

TDateTime TCustomDateEdit::DateOrDefault(TDateTime value, TDateTime def) { return value == NullDate ? def : value; }

bool TCustomDateEdit::UsesFourDigitYear() const {
  switch (yearDigits_) {
    case dyFour: return true;
    case dyTwo: return false;
    default: return DefaultFourDigitYear;
  }
}

void TCustomDateEdit::updateFormat() { dateFormat_ = DefaultDateFormat(UsesFourDigitYear()); }

String TCustomDateEdit::GetDateMask() const { return DefaultDateMask(blanksChar_, UsesFourDigitYear()); }

void TCustomDateEdit::UpdateMask() {
  TDateTime d = GetDate();
  String oldFormat = dateFormat_;
  updateFormat();
  if (GetDateMask() != EditMask() || oldFormat != dateFormat_) {
    SetEditMask("");
    SetEditMask(GetDateMask());
  }
  updatePopup();
  SetDate(d);
}

void TCustomDateEdit::updatePopup() {
  if (Popup()) ConfigurePopupCalendar(Popup(), startOfWeek_, weekends_, weekendColor_, hints_, UsesFourDigitYear());
}

void TCustomDateEdit::hintsChanged() {
  hints_->OnChange = nullptr;
  while (hints_->Count() > 4) hints_->Delete(hints_->Count() - 1);
  hints_->OnChange = [this](TObject*) { hintsChanged(); };
  updatePopup();
}

void TCustomDateEdit::SetBlanksChar(char c) {
  if (static_cast<unsigned char>(c) < ' ') c = ' ';
  if (c == blanksChar_) return;
  blanksChar_ = c;
  UpdateMask();
}

void TCustomDateEdit::SetYearDigits(TYearDigits y) {
  if (y == yearDigits_) return;
  yearDigits_ = y;
  UpdateMask();
}

void TCustomDateEdit::SetCalendarStyle(TCalendarStyle s) {
  if (s == CalendarStyle()) return;
  if (s == csPopup) {
    createPopup();
  } else {
    TPopupWindow* p = Popup();
    p->OnCloseUp = nullptr;
    p->Free();
  }
}

TColor TCustomDateEdit::PopupColor() const { return Popup() ? Popup()->Color() : popupColor_; }

void TCustomDateEdit::SetPopupColor(TColor c) {
  popupColor_ = c;
  if (Popup()) Popup()->SetColor(c);
}

void TCustomDateEdit::SetStartOfWeek(TDayOfWeekName d) {
  if (d == startOfWeek_) return;
  startOfWeek_ = d;
  updatePopup();
}

void TCustomDateEdit::SetWeekends(TDaysOfWeek w) {
  if (w == weekends_) return;
  weekends_ = w;
  updatePopup();
}

void TCustomDateEdit::SetWeekendColor(TColor c) {
  if (c == weekendColor_) return;
  weekendColor_ = c;
  updatePopup();
}

TBitmap* TCustomDateEdit::GetDefaultBitmap(bool& destroyNeeded) {
  // One picture for every date edit, made at the first request.
  static std::unique_ptr<TBitmap> shared(CreateControlBitmap("DEDITBMP"));
  destroyNeeded = false;
  return shared.get();
}

bool TCustomDateEdit::IsTextStored() const {
  const String sep = FormatSettings().DateSeparator;
  for (char32_t c : Utf8ToU32(Text())) {
    if (c == 0 || c == ' ' || c == char32_t(static_cast<unsigned char>(blanksChar_))) continue;
    if (!sep.empty() && c == Utf8ToU32(sep)[0]) continue;
    return true;
  }
  return false;
}

void TCustomDateEdit::CheckValidDate() {
  if (!IsTextStored()) return;
  formatting_ = true;
  try {
    SetDate(TextToDateStrict(dateFormat_, Text()));
  } catch (...) {
    formatting_ = false;
    if (CanFocus()) SetFocus();
    throw;
  }
  formatting_ = false;
}

void TCustomDateEdit::Change() {
  if (!formatting_) TCustomComboEdit::Change();
}

void TCustomDateEdit::DoExit() {
  if (CheckOnExit) CheckValidDate();
  TCustomComboEdit::DoExit();
}

void TCustomDateEdit::KeyDown(uint16_t& key, TShiftState shift) {
  bool calendarKey = key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
                     key == VK_DOWN || key == VK_ADD || key == VK_SUBTRACT;
  if (calendarKey && PopupVisible() && Popup()) {
    Popup()->KeyDown(key, shift);
    key = 0;
    return;
  }
  if ((key == VK_ADD || key == VK_SUBTRACT) && shift.Empty() && DirectInput()) {
    ApplyDate(DateOrDefault(GetDate(), Now()) + (key == VK_ADD ? 1 : -1));
    key = 0;
    return;
  }
  TCustomComboEdit::KeyDown(key, shift);
}

void TCustomDateEdit::KeyPress(char32_t& key) {
  bool dateChar = key == 'T' || key == 't' || key == '+' || key == '-';
  if (dateChar && PopupVisible() && Popup()) {
    Popup()->KeyPress(key);
    key = 0;
    return;
  }
  if (dateChar && DirectInput()) {
    if (key == 'T' || key == 't') ApplyDate(::Date());
    key = 0;
    return;
  }
  TCustomComboEdit::KeyPress(key);
}

void TCustomDateEdit::ButtonClick() {
  TCustomComboEdit::ButtonClick();
  if (CalendarStyle() != csDialog) return;
  TDateTime d = GetDate();
  bool action = ExecuteDateDialog(d, DialogTitle, startOfWeek_, weekends_, weekendColor_, hints_);
  if (CanFocus()) SetFocus();
  if (!action) return;
  OnAcceptDate(this, d, action);
  if (!action) return;
  SetDate(d);
  if (Focused()) SelectAll();
}

void TCustomDateEdit::SetPopupValue(const Variant& value) {
  if (Popup()) Popup()->SetValue(Variant::FromDate(TextToDateOrDefault(dateFormat_, VarToStr(value), ::Date())));
}

bool TCustomDateEdit::AcceptPopup(Variant& value) {
  if (!OnAcceptDate) return true;
  TDateTime d = NullDate;
  if (!value.IsNull() && !value.IsEmpty()) {
    try {
      d = VarToDateTime(value);
    } catch (...) {
      d = DefaultToday ? ::Date() : NullDate;
    }
  }
  bool action = true;
  OnAcceptDate(this, d, action);
  if (action) value = Variant::FromDate(d);
  return action;
}

void TCustomDateEdit::AcceptValue(const Variant& value) {
  SetDate(VarToDateTime(value));
  popupVisible_ = Popup() && Popup()->Showing();
  if (Modified()) Change();
}

void TCustomDateEdit::Loaded() {
  TCustomComboEdit::Loaded();
  UpdateMask();
}

// ---------------------------------------------------------------- TDateEdit

TDateEdit::TDateEdit(TComponent* owner) : TCustomDateEdit(owner) { UpdateMask(); }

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

static TClassRegistration dateEditClasses{TDateEdit::StaticClass()};
