#include "controls/popupcalendar.h"

#include "controls/ctrlbitmaps.h"
#include "controls/dateutils.h"
#include "platform/forms/forms.h"

const char* const SPrevMonth = "Previous Month|";
const char* const SPrevYear = "Previous Year|";
const char* const SNextMonth = "Next Month|";
const char* const SNextYear = "Next Year|";
const char* const SDateDlgTitle = "Select a Date";

namespace {
const char* const kGlyphs[4] = {"PREV2", "PREV1", "NEXT1", "NEXT2"};
const char* const* kHints[4] = {&SPrevYear, &SPrevMonth, &SNextMonth, &SNextYear};
const char* const kTitleFormat = "MMMM, YYYY";


TQxTimerSpeedButton* navButton(TComponent* owner, TWinControl* parent, int i, const TRect& bounds) {
  auto* b = new TQxTimerSpeedButton(owner);
  b->SetParent(parent);
  b->SetBoundsRect(bounds);
  std::unique_ptr<TBitmap> glyph(CreateControlBitmap(kGlyphs[i]));
  b->SetGlyph(glyph.get());
  b->Hint = *kHints[i];
  return b;
}
}  // namespace

// ---------------------------------------------------------------- TQxTimerSpeedButton

QM_DEFINE_CLASS(TQxTimerSpeedButton) {
  d.Bool("AllowTimer", &TQxTimerSpeedButton::AllowTimer, &TQxTimerSpeedButton::SetAllowTimer, true);
  d.Enum("Style", &TQxTimerSpeedButton::Style, &TQxTimerSpeedButton::SetStyle, ButtonStyleEnum(), bsWin31);
}

TQxTimerSpeedButton::TQxTimerSpeedButton(TComponent* owner) : TQxSpeedButton(owner) {
  SetStyle(bsWin31);
  SetAllowTimer(true);
  ControlStyle.Include(csReplicatable);
}

// ---------------------------------------------------------------- TLocCalendar

QM_DEFINE_CLASS(TLocCalendar) {}

TLocCalendar::TLocCalendar(TComponent* owner) : TQxCalendar(owner) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable};
  Ctl3D = false;
  BorderStyle = bsNone;
  SetParentColor(true);
  SetCalendarDate(::Date());
  SetUseCurrentDate(false);
  FixedColor = Color();
  SetOptions(TGridOptions{goFixedHorzLine});
  SetTabStop(false);
}

void TLocCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The press has selected the cell: the day is taken before anyone hears of the release.
  if (button == mbLeft) {
    int day;
    if (TryStrToInt(CellText(Col(), Row()), day)) SetDay(day);
  }
  TQxCalendar::MouseUp(button, shift, x, y);
}

void TLocCalendar::DrawCell(int c, int r, const TRect& rect, TGridDrawState state) {
  TQxCalendar::DrawCell(c, r, rect, state);
  int n;
  if (r > 0 && TryStrToInt(CellText(c, r), n) && n >= 1 && n <= DaysThisMonth()) {
    TDateTime d;
    if (TryEncodeDate(Year(), Month(), n, d) && d == ::Date()) {
      TRect fr = rect;
      Canvas()->Frame3D(fr, clBtnShadow, clBtnHighlight, 1);
    }
  }
}

// ---------------------------------------------------------------- TPopupCalendar

QM_DEFINE_CLASS(TPopupCalendar) {}

TPopupCalendar::TPopupCalendar(TComponent* owner) : TPopupWindow(owner) {
  SetBounds(0, 0, std::max(DefaultPopupCalendarWidth, 180), std::max(DefaultPopupCalendarHeight, 120));
  SetColor(clBtnFace);
  ApplyDefaultDialogFont(Font());
  auto* ownerControl = DynamicAs<TControl>(owner);
  SetShowHint(ownerControl ? ownerControl->ShowHint() : true);
  auto* back = new TPanel(this);
  back->SetParent(this);
  back->SetAlign(alClient);
  back->SetParentColor(true);
  back->ControlStyle.Include(csReplicatable);
  auto* top = new TPanel(this);
  top->SetParent(back);
  top->SetAlign(alTop);
  top->SetBounds(0, 0, Width() - 4, 18);
  top->SetBevelOuter(bvNone);
  top->SetParentColor(true);
  top->ControlStyle.Include(csReplicatable);
  const int w = Width() - 4;
  Calendar = new TLocCalendar(this);
  Calendar->SetParent(back);
  Calendar->SetAlign(alClient);
  Calendar->OnChange = [this](TObject*) { updateTitle(); };
  Calendar->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { calendarMouseUp(s, b, sh, x, y); };
  Buttons[0] = navButton(this, top, 0, Bounds(-1, -1, 14, 14));
  Buttons[1] = navButton(this, top, 1, Bounds(12, -1, 14, 14));
  TitleLabel = new TLabel(this);
  TitleLabel->SetParent(top);
  TitleLabel->SetAutoSize(false);
  TitleLabel->SetBounds(29, 1, w - 58, 14);
  TitleLabel->SetAlignment(taCenter);
  TitleLabel->SetTransparent(true);
  TitleLabel->OnDblClick = [this](TObject*) { Calendar->SetCalendarDate(::Date()); };
  Buttons[2] = navButton(this, top, 2, Bounds(w - 26, -1, 14, 14));
  Buttons[3] = navButton(this, top, 3, Bounds(w - 13, -1, 14, 14));
  Buttons[0]->OnClick = [this](TObject*) { Calendar->PrevYear(); };
  Buttons[1]->OnClick = [this](TObject*) { Calendar->PrevMonth(); };
  Buttons[2]->OnClick = [this](TObject*) { Calendar->NextMonth(); };
  Buttons[3]->OnClick = [this](TObject*) { Calendar->NextYear(); };
  updateTitle();
}

void TPopupCalendar::updateTitle() { TitleLabel->SetCaption(FormatDateTime(kTitleFormat, Calendar->CalendarDate())); }

void TPopupCalendar::calendarMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
  shift.Exclude(ssLeft);
  shift.Exclude(ssRight);
  shift.Exclude(ssMiddle);
  if (button != mbLeft || !shift.Empty()) return;
  int c = -1, r = -1;
  Calendar->MouseToCell(x, y, c, r);
  if (r > 0 && c >= 0 && !Calendar->CellText(c, r).empty()) CloseUp(true);
}

Variant TPopupCalendar::GetValue() { return Variant::FromDate(Calendar->CalendarDate()); }

void TPopupCalendar::SetValue(const Variant& value) {
  try {
    String s = Trim(ReplaceAllText(VarToStr(value), FormatSettings().DateSeparator, ""));
    if (value.IsNull() || value.IsEmpty() || s.empty()) Calendar->SetCalendarDate(::Date());
    else Calendar->SetCalendarDate(VarToDateTime(value));
    updateTitle();
  } catch (...) {
    Calendar->SetCalendarDate(::Date());
    updateTitle();
  }
}

void TPopupCalendar::KeyDown(uint16_t& key, TShiftState shift) {
  TPopupWindow::KeyDown(key, shift);
  bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_NEXT: ctrl ? Calendar->NextYear() : Calendar->NextMonth(); break;
    case VK_PRIOR: ctrl ? Calendar->PrevYear() : Calendar->PrevMonth(); break;
    default: Calendar->KeyDown(key, shift); return;
  }
  key = 0;
}

void TPopupCalendar::KeyPress(char32_t& key) {
  TPopupWindow::KeyPress(key);
  if (key != 0) Calendar->KeyPress(key);
}

// ---------------------------------------------------------------- TSelectDateDlg

QM_DEFINE_CLASS(TSelectDateDlg) {
  d.Field("Calendar", &TSelectDateDlg::Calendar);
  d.Field("TitleLabel", &TSelectDateDlg::TitleLabel);
  d.Method("TopPanelDblClick", &TSelectDateDlg::TopPanelDblClick);
  d.Method("PrevYearBtnClick", &TSelectDateDlg::PrevYearBtnClick);
  d.Method("NextYearBtnClick", &TSelectDateDlg::NextYearBtnClick);
  d.Method("PrevMonthBtnClick", &TSelectDateDlg::PrevMonthBtnClick);
  d.Method("NextMonthBtnClick", &TSelectDateDlg::NextMonthBtnClick);
  d.Method("CalendarChange", &TSelectDateDlg::CalendarChange);
  d.Method("CalendarDblClick", &TSelectDateDlg::CalendarDblClick);
  d.Method("FormKeyDown", &TSelectDateDlg::FormKeyDown);
}

TSelectDateDlg::TSelectDateDlg(TComponent* owner) : TForm(owner) {
  SetCaption(SDateDlgTitle);
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetClientWidth(222);
  SetClientHeight(154);
  ApplyDefaultDialogFont(Font());
  SetColor(clBtnFace);
  Position = poScreenCenter;
  SetShowHint(true);
  KeyPreview = true;
  auto* top = new TPanel(this);
  top->SetParent(this);
  top->SetBounds(0, 0, 222, 22);
  top->SetAlign(alTop);
  top->SetBevelInner(bvLowered);
  top->SetParentColor(true);
  TitleLabel = new TLabel(this);
  TitleLabel->SetParent(top);
  TitleLabel->SetAutoSize(false);
  TitleLabel->SetBounds(35, 4, 152, 14);
  TitleLabel->SetAlignment(taCenter);
  TitleLabel->Font()->SetColor(clBlue);
  TitleLabel->Font()->SetStyle(TFontStyles{fsBold});
  TitleLabel->SetTransparent(true);
  TitleLabel->OnDblClick = [this](TObject* s) { TopPanelDblClick(s); };
  const TRect bounds[4] = {Bounds(3, 3, 16, 16), Bounds(18, 3, 16, 16), Bounds(188, 3, 16, 16), Bounds(203, 3, 16, 16)};
  for (int i = 0; i < 4; ++i) Buttons[i] = navButton(this, top, i, bounds[i]);
  Buttons[0]->OnClick = [this](TObject* s) { PrevYearBtnClick(s); };
  Buttons[1]->OnClick = [this](TObject* s) { PrevMonthBtnClick(s); };
  Buttons[2]->OnClick = [this](TObject* s) { NextMonthBtnClick(s); };
  Buttons[3]->OnClick = [this](TObject* s) { NextYearBtnClick(s); };
  auto* bottom = new TPanel(this);
  bottom->SetParent(this);
  bottom->SetBounds(0, 133, 222, 21);
  bottom->SetAlign(alBottom);
  bottom->SetBevelOuter(bvNone);
  bottom->SetParentColor(true);
  auto* ok = new TButton(this);
  ok->SetParent(bottom);
  ok->SetBounds(0, 0, 112, 21);
  ok->SetCaption("OK");
  ok->ModalResult = mrOk;
  auto* cancel = new TButton(this);
  cancel->SetParent(bottom);
  cancel->SetBounds(111, 0, 111, 21);
  cancel->SetCaption("Cancel");
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
  auto* middle = new TPanel(this);
  middle->SetParent(this);
  middle->SetBounds(0, 22, 222, 111);
  middle->SetAlign(alClient);
  middle->SetBevelInner(bvLowered);
  middle->SetParentColor(true);
  Calendar = new TQxCalendar(this);
  Calendar->SetParent(middle);
  Calendar->SetBounds(2, 2, 218, 113);
  Calendar->SetAlign(alClient);
  Calendar->SetColor(clWhite);
  Calendar->SetTabOrder(0);
  Calendar->SetUseCurrentDate(false);
  Calendar->OnChange = [this](TObject* s) { CalendarChange(s); };
  Calendar->OnDblClick = [this](TObject* s) { CalendarDblClick(s); };
  OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  Calendar->SetCalendarDate(::Date());
  CalendarChange(this);
  SetActiveControl(Calendar);
}

void TSelectDateDlg::SetDate(TDateTime d) {
  if (d == NullDate) d = ::Date();
  Calendar->SetCalendarDate(d);
  CalendarChange(this);
}

void TSelectDateDlg::TopPanelDblClick(TObject*) { Calendar->SetCalendarDate(::Date()); }

void TSelectDateDlg::CalendarChange(TObject*) {
  TitleLabel->SetCaption(FormatDateTime(kTitleFormat, Calendar->CalendarDate()));
}

void TSelectDateDlg::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_RETURN: SetModalResult(mrOk); break;
    case VK_ESCAPE: SetModalResult(mrCancel); break;
    case VK_NEXT: ctrl ? Calendar->NextYear() : Calendar->NextMonth(); TitleLabel->Update(); break;
    case VK_PRIOR: ctrl ? Calendar->PrevYear() : Calendar->PrevMonth(); TitleLabel->Update(); break;
    case VK_TAB:
      if (shift == TShiftState{ssShift}) Calendar->PrevMonth();
      else Calendar->NextMonth();
      TitleLabel->Update();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- helpers

namespace {
// The week, the weekend days and their colour, and the hints of the four buttons that have one.
void configureCalendar(TQxCalendar* calendar, TQxTimerSpeedButton* const (&buttons)[4], TDayOfWeekName startOfWeek,
                       TDaysOfWeek weekends, TColor weekendColor, TStrings* hints) {
  calendar->SetStartOfWeek(startOfWeek);
  calendar->SetWeekendColor(weekendColor);
  calendar->SetWeekends(weekends);
  if (!hints) return;
  for (int i = 0; i < std::min(hints->Count(), 4); ++i)
    if (!hints->Strings(i).empty()) buttons[i]->Hint = hints->Strings(i);
}
}  // namespace

void ApplyDefaultDialogFont(TFont* font) {
  font->SetColor(clWindowText);
  font->SetName("MS Sans Serif");
  font->SetSize(8);
  font->SetStyle(TFontStyles{});
}

TPopupCalendar* CreatePopupCalendar(TComponent* owner, TBiDiMode bidi) {
  auto* p = new TPopupCalendar(owner);
  p->BiDiMode = bidi;
  return p;
}

void ConfigurePopupCalendar(TPopupWindow* popup, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                            TColor weekendColor, TStrings* hints, bool) {
  auto* p = DynamicAs<TPopupCalendar>(popup);
  if (!p || !p->Calendar) return;
  configureCalendar(p->Calendar, p->Buttons, startOfWeek, weekends, weekendColor, hints);
}

TSelectDateDlg* CreateDateDialog(const String& caption) {
  auto* dlg = new TSelectDateDlg(Application);
  try {
    if (!caption.empty()) dlg->SetCaption(caption);
  } catch (...) {
    dlg->Free();
    throw;
  }
  return dlg;
}

bool ExecuteDateDialog(TDateTime& date, const String& caption, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                       TColor weekendColor, TStrings* hints) {
  TSelectDateDlg* dlg = CreateDateDialog(caption);
  struct Freed {
    TSelectDateDlg* d;
    ~Freed() { d->Free(); }
  } freed{dlg};
  dlg->SetDate(date);
  configureCalendar(dlg->Calendar, dlg->Buttons, startOfWeek, weekends, weekendColor, hints);
  if (dlg->ShowModal() != mrOk) return false;
  date = dlg->Date();
  return true;
}

static TClassRegistration popupCalendarClasses{TQxTimerSpeedButton::StaticClass(), TLocCalendar::StaticClass(),
                                                TPopupCalendar::StaticClass(), TSelectDateDlg::StaticClass()};
