#include <gtest/gtest.h>

#include <cmath>

#include "controls/calendar.h"
#include "controls/comboedit.h"
#include "controls/ctrlbitmaps.h"
#include "controls/dateedit.h"
#include "controls/dateutils.h"
#include "controls/popupcalendar.h"
#include "controls/spinedit.h"
#include "platform/core/streaming.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"

namespace {

intptr_t At(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }
void Press(TControl* c, int x, int y) { c->Perform(WM_LBUTTONDOWN, 1, At(x, y)); }
void Move(TControl* c, int x, int y) { c->Perform(WM_MOUSEMOVE, 1, At(x, y)); }
void Release(TControl* c, int x, int y) { c->Perform(WM_LBUTTONUP, 0, At(x, y)); }

// Today is Saturday 12 December 2026 and dates are day-first with "/".
struct DateFixture : ::testing::Test {
  void SetUp() override {
    saved = FormatSettings();
    TFormatSettings fs = saved;
    fs.ShortDateFormat = "dd/MM/yyyy";
    fs.DateSeparator = "/";
    SetFormatSettings(fs);
    SetClockOverride([] { return EncodeDate(2026, 12, 12) + 0.5; });
    form = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    form->Free();
    SetClockOverride(nullptr);
    SetFormatSettings(saved);
  }
  template <class T> T* add() {
    auto* c = new T(form);
    c->SetParent(form);
    return c;
  }
  void regional(const char* shortDate, const char* sep) {
    TFormatSettings fs = FormatSettings();
    fs.ShortDateFormat = shortDate;
    fs.DateSeparator = sep;
    SetFormatSettings(fs);
  }
  TFormatSettings saved;
  TForm* form = nullptr;
};

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

}  // namespace

// ---------------------------------------------------------------- pure calculations

TEST(ComboEdit, PopupPlacement) {
  // Screen 800 x 600; popup 187 x 124.
  struct Case {
    TPoint edit;
    int editW;
    TPopupAlign align;
    TPoint expected;
  } cases[] = {
      {{300, 100}, 121, epaRight, {234, 121}},  // below, right edges lined up
      {{300, 500}, 121, epaRight, {234, 376}},  // no room below: above
      {{20, 100}, 121, epaRight, {20, 121}},    // lining up right would leave the screen: left edges
      {{300, 100}, 121, epaLeft, {300, 121}},   // left edges
      {{650, 100}, 121, epaLeft, {584, 121}},   // left-aligned but off the right edge: right edges
      {{700, 100}, 121, epaLeft, {613, 121}},   // right edges, still off: clamped to the screen
      {{-50, 100}, 300, epaLeft, {0, 121}},     // clamped at the left edge
      {{790, 100}, 500, epaLeft, {613, 121}},   // right edges would still leave it: clamped to the screen
  };
  for (const auto& c : cases) {
    TPoint p = ComboPopupOrigin(c.edit, c.editW, 21, 187, 124, c.align, 800, 600);
    EXPECT_EQ(p, c.expected) << c.edit.X << "," << c.edit.Y << " align " << int(c.align);
  }
}

TEST(ComboEdit, ButtonBoundsAndEllipsisGlyph) {
  EXPECT_EQ(ComboButtonBounds(121, 21, 21, true, true), Bounds(96, 0, 21, 17));
  EXPECT_EQ(ComboButtonBounds(121, 21, 21, false, true), Bounds(98, 2, 21, 17));
  EXPECT_EQ(ComboButtonBounds(121, 21, 21, true, false), Bounds(100, 0, 21, 21));
  // Width 21: glyph 15 wide, gap 3, inset 1; squares at 1, 6 and 11.
  std::unique_ptr<TBitmap> g(CreateEllipsisGlyph(21));
  EXPECT_EQ(g->Width(), 15);
  EXPECT_EQ(g->Height(), 4);
  for (int x = 0; x < 15; ++x) {
    bool dot = (x >= 1 && x < 3) || (x >= 6 && x < 8) || (x >= 11 && x < 13);
    EXPECT_EQ(ColorToRGB(g->Canvas()->Pixels(x, 1)) == 0, dot) << x;
    EXPECT_EQ(ColorToRGB(g->Canvas()->Pixels(x, 0)), 0xFFFFFF) << x;
  }
  std::unique_ptr<TBitmap> tiny(CreateEllipsisGlyph(3));  // never narrower than a pixel
  EXPECT_EQ(tiny->Width(), 1);
}

TEST(ControlBitmaps, NamedPicturesAreDrawn) {
  struct { const char* name; int w, h; TColor transparent; } cases[] = {
      {"DEDITBMP", 28, 12, clFuchsia}, {"QXSPINUP", 6, 6, clWhite}, {"QXSPINDOWN", 6, 6, clWhite},
      {"PREV2", 8, 6, clWhite},        {"PREV1", 8, 6, clWhite},    {"NEXT1", 8, 6, clWhite},
      {"NEXT2", 8, 6, clWhite}};
  for (const auto& c : cases) {
    std::unique_ptr<TBitmap> b(CreateControlBitmap(c.name));
    ASSERT_TRUE(b) << c.name;
    EXPECT_EQ(b->Width(), c.w) << c.name;
    EXPECT_EQ(b->Height(), c.h) << c.name;
    EXPECT_EQ(ColorToRGB(b->TransparentColor()), ColorToRGB(c.transparent)) << c.name;
  }
  std::unique_ptr<TBitmap> up(CreateControlBitmap("QXSPINUP"));
  EXPECT_EQ(ColorToRGB(up->Canvas()->Pixels(2, 0)), 0);  // the tip
  EXPECT_EQ(ColorToRGB(up->Canvas()->Pixels(0, 5)), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(up->Canvas()->Pixels(0, 2)), 0);  // the head's widest row
  EXPECT_EQ(CreateControlBitmap("NOSUCH"), nullptr);
}

TEST(SpinButton, HalvesSplitAtTheDiagonal) {
  struct { int w, h, x, y; TSpinButtonHalf half; } cases[] = {
      {20, 20, 5, 5, shTop}, {20, 20, 15, 15, shBottom}, {20, 20, 10, 10, shTop},
      {30, 20, 10, 10, shTop}, {30, 20, 10, 14, shBottom}, {20, 20, 0, 19, shTop}};
  for (const auto& c : cases)
    EXPECT_EQ(SpinHalfAt(c.w, c.h, c.x, c.y), c.half) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
}

TEST(Calendar, MonthOffsetPutsDayOneInRowOne) {
  // First day Monday (2) .. Sunday (1), start Monday; then start Sunday.
  EXPECT_EQ(CalendarMonthOffset(2, Mon), 1);
  EXPECT_EQ(CalendarMonthOffset(1, Mon), -5);
  EXPECT_EQ(CalendarMonthOffset(7, Mon), -4);
  EXPECT_EQ(CalendarMonthOffset(1, Sun), 1);
  EXPECT_EQ(CalendarMonthOffset(7, Sun), -5);
}

// ---------------------------------------------------------------- calendar

TEST_F(DateFixture, CalendarLaysOutMonthsAndSteps) {
  auto* cal = add<TQxCalendar>();
  cal->SetBounds(0, 0, 210, 140);
  EXPECT_EQ(cal->CalendarDate(), D(2026, 12, 12));
  cal->SetCalendarDate(D(2026, 6, 1));  // a Monday
  EXPECT_EQ(cal->MonthOffset(), 1);
  EXPECT_EQ(cal->CellText(0, 1), "1");
  EXPECT_EQ(cal->CellText(0, 0), "Mon");
  cal->SetCalendarDate(D(2026, 3, 15));  // March 2026 begins on a Sunday and has 31 days
  EXPECT_EQ(cal->MonthOffset(), -5);
  EXPECT_EQ(cal->CellText(6, 1), "1");
  EXPECT_EQ(cal->CellText(5, 1), "");
  EXPECT_EQ(cal->CellText(0, 6), "30");
  EXPECT_EQ(cal->CellText(1, 6), "31");
  EXPECT_EQ(cal->Col(), (15 + 5) % 7);
  EXPECT_EQ(cal->Row(), (15 + 5) / 7 + 1);

  struct Step {
    TDateTime from;
    void (TQxCalendar::*op)();
    TDateTime to;
  } steps[] = {
      {D(2026, 1, 31), &TQxCalendar::NextMonth, D(2026, 2, 28)}, {D(2024, 1, 31), &TQxCalendar::NextMonth, D(2024, 2, 29)},
      {D(2026, 3, 31), &TQxCalendar::PrevMonth, D(2026, 2, 28)}, {D(2026, 3, 15), &TQxCalendar::NextMonth, D(2026, 4, 15)},
      {D(2026, 12, 20), &TQxCalendar::NextMonth, D(2027, 1, 20)}, {D(2024, 2, 29), &TQxCalendar::PrevYear, D(2023, 2, 28)},
  };
  for (const auto& s : steps) {
    cal->SetCalendarDate(s.from);
    (cal->*s.op)();
    EXPECT_EQ(cal->CalendarDate(), s.to) << FormatDateTime("yyyy-mm-dd", s.from);
  }
  int changes = 0;
  cal->OnChange = [&](TObject*) { ++changes; };
  cal->SetCalendarDate(D(2024, 2, 29));
  changes = 0;
  cal->NextYear();
  EXPECT_EQ(cal->CalendarDate(), D(2025, 2, 28));
  EXPECT_EQ(changes, 2);
}

TEST_F(DateFixture, CalendarYearAloneNeverMakesAnImpossibleDate) {
  auto* cal = add<TQxCalendar>();
  cal->SetCalendarDate(D(2024, 2, 29));
  cal->SetYear(2025);  // clamped to the month's length
  EXPECT_EQ(cal->CalendarDate(), D(2025, 2, 28));
  for (int bad : {10000, 0, -3}) {
    cal->SetYear(bad);
    EXPECT_EQ(cal->CalendarDate(), D(2025, 2, 28)) << bad;
  }
  cal->SetMonth(13);
  cal->SetDay(30);  // February has no 30th
  EXPECT_EQ(cal->CalendarDate(), D(2025, 2, 28));
  EXPECT_FALSE(cal->UseCurrentDate());
}

TEST_F(DateFixture, CalendarKeysAndClicks) {
  auto* cal = add<TQxCalendar>();
  cal->SetBounds(0, 0, 210, 140);
  form->Show();
  struct { TDateTime from; uint16_t key; TDateTime to; } keys[] = {
      {D(2026, 12, 31), VK_RIGHT, D(2027, 1, 1)}, {D(2027, 1, 1), VK_LEFT, D(2026, 12, 31)},
      {D(2026, 5, 10), VK_ADD, D(2026, 5, 11)},   {D(2026, 5, 10), VK_SUBTRACT, D(2026, 5, 9)},
      {D(2026, 5, 10), VK_DOWN, D(2026, 5, 17)},  {D(2026, 5, 3), VK_UP, D(2026, 5, 3)},  // no day above
  };
  for (const auto& k : keys) {
    cal->SetCalendarDate(k.from);
    PressKey(cal, k.key);
    EXPECT_EQ(cal->CalendarDate(), k.to) << k.key;
  }
  cal->SetCalendarDate(D(2026, 5, 10));
  char32_t t = 't';
  cal->KeyPress(t);
  EXPECT_EQ(cal->CalendarDate(), D(2026, 12, 12));

  // A click on a day picks it; on the header or an empty cell it does not.
  cal->SetCalendarDate(D(2026, 5, 10));  // May 2026 begins on a Friday: offset -3
  TRect day20 = cal->CellRect((20 + 3) % 7, (20 + 3) / 7 + 1);
  Press(cal, day20.Left + 2, day20.Top + 2);
  Release(cal, day20.Left + 2, day20.Top + 2);
  EXPECT_EQ(cal->CalendarDate(), D(2026, 5, 20));
  TRect header = cal->CellRect(0, 0), empty = cal->CellRect(0, 1);
  for (TRect r : {header, empty}) {
    Press(cal, r.Left + 2, r.Top + 2);
    Release(cal, r.Left + 2, r.Top + 2);
    EXPECT_EQ(cal->CalendarDate(), D(2026, 5, 20));
  }
  // Read-only: the mouse and Up/Down do not move, Left/Right and T still do.
  cal->ReadOnly = true;
  TRect day21 = cal->CellRect((21 + 3) % 7, (21 + 3) / 7 + 1);
  Press(cal, day21.Left + 2, day21.Top + 2);
  Release(cal, day21.Left + 2, day21.Top + 2);
  PressKey(cal, VK_DOWN);
  EXPECT_EQ(cal->CalendarDate(), D(2026, 5, 20));
  PressKey(cal, VK_RIGHT);
  EXPECT_EQ(cal->CalendarDate(), D(2026, 5, 21));
}

TEST_F(DateFixture, CalendarWeekendColumns) {
  auto* cal = add<TQxCalendar>();
  cal->SetWeekends(TDaysOfWeek{Sat, Sun});
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(cal->IsWeekend(c, 0), c >= 5) << c;
    EXPECT_EQ(cal->IsWeekend(c, 3), c >= 5) << c;
  }
  cal->SetStartOfWeek(Sun);
  EXPECT_TRUE(cal->IsWeekend(0, 1));
  EXPECT_TRUE(cal->IsWeekend(6, 1));
  EXPECT_FALSE(cal->IsWeekend(1, 1));
}

// ---------------------------------------------------------------- spin button and spin edit

TEST_F(DateFixture, SpinButtonRepeatsWhileHeldAndStopsOnRelease) {
  auto* b = add<TQxSpinButton>();
  b->SetBounds(10, 10, 20, 20);
  form->Show();
  int up = 0, down = 0;
  b->OnTopClick = [&](TObject*) { ++up; };
  b->OnBottomClick = [&](TObject*) { ++down; };
  Press(b, 5, 5);
  EXPECT_EQ(up, 1);
  ASSERT_TRUE(b->RepeatTimer());
  EXPECT_TRUE(b->RepeatTimer()->Enabled());
  EXPECT_EQ(b->RepeatTimer()->Interval(), SpinInitialDelay);
  b->RepeatTimer()->OnTimer(b->RepeatTimer());
  EXPECT_EQ(b->RepeatTimer()->Interval(), SpinRepeatInterval);
  b->RepeatTimer()->OnTimer(b->RepeatTimer());
  EXPECT_EQ(up, 3);
  Move(b, 15, 15);  // onto the other half: nothing pressed, nothing repeats
  EXPECT_EQ(b->PressedHalf(), shNone);
  b->RepeatTimer()->OnTimer(b->RepeatTimer());
  EXPECT_EQ(up, 3);
  EXPECT_EQ(down, 0);
  Move(b, 5, 5);  // back: the first half again
  EXPECT_EQ(b->PressedHalf(), shTop);
  b->RepeatTimer()->OnTimer(b->RepeatTimer());
  EXPECT_EQ(up, 4);
  Release(b, 40, 40);  // outside
  EXPECT_EQ(b->PressedHalf(), shNone);
  EXPECT_EQ(b->LastPressedHalf(), shTop);
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  // Pictures are drawn once and again only after a resize.
  b->StatePicture(shNone);
  int builds = b->PictureBuilds();
  b->StatePicture(shTop);
  EXPECT_EQ(b->PictureBuilds(), builds);
  b->SetBounds(10, 10, 24, 24);
  b->StatePicture(shNone);
  EXPECT_EQ(b->PictureBuilds(), builds + 1);
  b->SetUpGlyph(nullptr);  // the default arrow again
  EXPECT_EQ(b->UpGlyph()->Width(), 6);
}

TEST_F(DateFixture, SpinEditWithTheInvoiceSettings) {
  auto* s = add<TQxSpinEdit>();
  auto* other = add<TEdit>();
  s->SetMinValue(1);
  s->SetMaxValue(2000000000);
  s->SetValue(1);
  form->Show();
  struct { const char* typed; const char* shown; int value; } cases[] = {
      {"0", "1", 1}, {"2000000001", "2000000000", 2000000000}, {"99999999999", "1", 1},  // beyond 32 bits
      {"", "1", 1},  {"-", "1", 1},  {"1-2", "1", 1}, {"17", "17", 17}};
  for (const auto& c : cases) {
    TypeText(s, c.typed);
    other->SetFocus();
    EXPECT_EQ(s->Text(), c.shown) << c.typed;  // the field shows the number in use
    EXPECT_EQ(s->AsInteger(), c.value) << c.typed;
  }
  s->SetValue(1);
  int changes = 0, bottoms = 0;
  s->OnChange = [&](TObject*) { ++changes; };
  s->OnBottomClick = [&](TObject*) { ++bottoms; };
  PressKey(s, VK_DOWN);
  EXPECT_EQ(s->Text(), "1");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(bottoms, 1);
  PressKey(s, VK_UP);
  EXPECT_EQ(s->Text(), "2");
  EXPECT_EQ(changes, 1);
  // The diagonal button steps too and is square at the edit's height.
  ASSERT_TRUE(s->Button());
  EXPECT_EQ(s->Button()->Width(), s->Button()->Height());
  Press(s->Button(), 3, 3);
  Release(s->Button(), 3, 3);
  EXPECT_EQ(s->Text(), "3");
}

TEST_F(DateFixture, SpinEditValueTypesAndKeys) {
  auto* s = add<TQxSpinEdit>();
  form->Show();
  s->SetValueType(vtHex);
  s->SetValue(255);
  EXPECT_EQ(s->Text(), "FF");
  s->UpClick(s);
  EXPECT_EQ(s->Text(), "100");
  int beeps = BeepCount();
  TypeText(s, "G");
  EXPECT_EQ(BeepCount(), beeps + 1);
  s->SetValueType(vtFloat);
  s->SetIncrement(0.4);
  s->SetValue(2.5);
  EXPECT_EQ(s->Text(), "2.50");
  EXPECT_FALSE(s->IsValidChar('.'));  // already one separator
  EXPECT_FALSE(s->IsValidChar('e') && UpperCase(s->Text()).find('E') != String::npos);
  s->SetValueType(vtInteger);
  EXPECT_EQ(s->Increment(), 1);  // 0.4 rounds to 0, which becomes 1
  s->SetValue(-3.7);
  EXPECT_EQ(s->Text(), "-4");
  s->SetValueType(vtFloat);
  s->SetValue(-3.7);
  EXPECT_EQ(s->AsInteger(), -3);  // truncated toward zero
  s->EditorEnabled = false;
  EXPECT_FALSE(s->IsValidChar('5'));
  EXPECT_TRUE(s->IsValidChar(13));
  s->SetReadOnly(true);
  beeps = BeepCount();
  s->UpClick(s);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(s->AsInteger(), -3);
  s->SetMinValue(0);
  s->SetMaxValue(0);
  s->SetReadOnly(false);
  s->SetValue(-42);
  EXPECT_EQ(s->AsInteger(), -42);  // equal limits: no clamping
}

// The button's place for each look and reading direction, in the invoice windows' 57 x 19.
TEST_F(DateFixture, SpinEditPlacesItsButtonByTheLookAndReadingDirection) {
  auto* s = add<TQxSpinEdit>();
  s->SetAutoSize(false);
  s->SetBounds(10, 10, 57, 19);
  form->Show();
  const int w = DefaultSpinButtonWidth();
  struct Case {
    TSpinButtonKind kind;
    bool ctl3D;
    TBiDiMode bidi;
    TRect bounds;
  } cases[] = {
      {bkDiagonal, false, bdLeftToRight, Bounds(38, 0, 19, 19)},
      {bkDiagonal, false, bdRightToLeft, Bounds(0, 0, 19, 19)},
      {bkDiagonal, true, bdLeftToRight, Bounds(37, -1, 16, 16)},
      {bkDiagonal, true, bdRightToLeftReadingOnly, Bounds(-1, -1, 16, 16)},
      {bkStandard, true, bdLeftToRight, Bounds(57 - w, 0, w, 19)},
      {bkStandard, false, bdRightToLeftNoAlign, Bounds(0, 0, w, 19)},
  };
  for (const Case& c : cases) {
    s->SetButtonKind(c.kind);
    s->SetCtl3D(c.ctl3D);
    s->SetBiDiMode(c.bidi);
    TControl* button = c.kind == bkDiagonal ? static_cast<TControl*>(s->ButtonHolder()) : s->UpDown();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->BoundsRect(), c.bounds) << c.kind << c.ctl3D << c.bidi;
  }
}

// ---------------------------------------------------------------- date edit

TEST_F(DateFixture, DateEditFollowsTheRegionalFormat) {
  struct Case {
    const char* shortDate;
    const char* sep;
    TYearDigits digits;
    const char* format;
    const char* mask;
    TDateTime date;
    const char* text;
  } cases[] = {
      {"d.M.yyyy", ".", dyDefault, "DD/MM/YYYY", "!99/99/9999;1; ", D(2024, 12, 5), "05.12.2024"},
      {"M/d/yy", "/", dyTwo, "MM/DD/YY", "!99/99/99;1; ", D(2024, 12, 5), "12/05/24"},
      {"M/d/yy", "/", dyFour, "MM/DD/YYYY", "!99/99/9999;1; ", D(1966, 3, 1), "03/01/1966"},
      {"yyyy-MM-dd", "-", dyFour, "YYYY/MM/DD", "!9999/99/99;1; ", D(2024, 12, 5), "2024-12-05"},
  };
  for (const auto& c : cases) {
    regional(c.shortDate, c.sep);
    auto* e = add<TDateEdit>();
    e->SetYearDigits(c.digits);
    EXPECT_EQ(e->DateFormat(), c.format) << c.shortDate;
    EXPECT_EQ(e->EditMask(), c.mask) << c.shortDate;
    e->SetDate(c.date + 0.75);
    EXPECT_EQ(e->Text(), c.text) << c.shortDate;
    EXPECT_EQ(e->Date(), c.date) << c.shortDate;  // midnight: the time is not kept
    e->Free();
  }
  regional("M/d/yy", "/");
  auto* e = add<TDateEdit>();
  e->SetYearDigits(dyTwo);
  e->SetText("03/01/66");
  EXPECT_EQ(e->Date(), D(1966, 3, 1));
  e->SetText("03/01/24");
  EXPECT_EQ(e->Date(), D(2024, 3, 1));
  // A change of the regional settings re-masks the text and keeps the date.
  regional("dd/MM/yyyy", "-");
  EXPECT_EQ(e->Date(), D(2024, 3, 1));
  EXPECT_EQ(e->Text(), "01-03-24");
}

TEST_F(DateFixture, DateEditEmptyTodayAndKeys) {
  auto* e = add<TDateEdit>();
  form->Show();
  EXPECT_EQ(e->Date(), NullDate);
  EXPECT_EQ(e->EditText(), "  /  /    ");
  EXPECT_FALSE(e->IsTextStored());
  e->DefaultToday = true;
  EXPECT_EQ(e->Date(), D(2026, 12, 12));
  e->SetDate(NullDate);
  EXPECT_EQ(e->Text(), "12/12/2026");
  e->DefaultToday = false;
  e->SetDate(NullDate);
  EXPECT_EQ(e->EditText(), "  /  /    ");
  PressKey(e, VK_ADD);  // tomorrow from an empty field
  EXPECT_EQ(e->Date(), D(2026, 12, 13));
  PressKey(e, VK_SUBTRACT);
  PressKey(e, VK_SUBTRACT);
  EXPECT_EQ(e->Date(), D(2026, 12, 11));
  e->SetDate(D(2020, 1, 1));
  TypeText(e, "t", false);
  EXPECT_EQ(e->Date(), D(2026, 12, 12));
  TypeText(e, "+-", false);  // never typed into the text
  EXPECT_EQ(e->Text(), "12/12/2026");
  TypeText(e, "5/3/2024");  // "/" moves past the separator
  EXPECT_EQ(e->Date(), D(2024, 3, 5));
  e->SetBlanksChar('\t');
  EXPECT_EQ(e->BlanksChar(), ' ');
  e->CalendarHints()->SetText("a\nb\nc\nd\ne\nf");
  EXPECT_EQ(e->CalendarHints()->Count(), 4);
  auto* popup = static_cast<TPopupCalendar*>(e->Popup());
  EXPECT_EQ(popup->Buttons[3]->Hint, "d");
}

TEST_F(DateFixture, DateEditChecksOnExitAndReadsABlankYearAsThisYear) {
  auto* e = add<TDateEdit>();
  auto* other = add<TEdit>();
  e->CheckOnExit = true;
  form->Show();
  TypeText(e, "31/02/2024");
  {
    TUiScript ui;
    other->SetFocus();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "''31/02/2024'' is not a valid date.");
  }
  EXPECT_EQ(form->ActiveControl(), e);
  TypeText(e, "12/05/");
  other->SetFocus();
  EXPECT_EQ(e->Text(), "12/05/2026");  // never 1999
  EXPECT_EQ(e->Date(), D(2026, 5, 12));
}

TEST_F(DateFixture, DatePopupOpensPicksAndClosesUp) {
  auto* e = add<TDateEdit>();
  e->SetBounds(20, 20, 121, 21);
  auto* other = add<TEdit>();
  other->SetBounds(20, 200, 121, 21);
  form->Show();
  e->SetDate(D(2026, 5, 10));
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  // Alt+Down opens at the text's date; the focus stays in the edit.
  e->SetFocus();
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(e->PopupVisible());
  auto* popup = static_cast<TPopupCalendar*>(e->Popup());
  EXPECT_TRUE(popup->Showing());
  EXPECT_EQ(popup->Calendar->CalendarDate(), D(2026, 5, 10));
  EXPECT_EQ(popup->TitleLabel->Caption(), "May, 2026");
  EXPECT_EQ(form->ActiveControl(), e);
  // Keys go to the calendar: Right a day, PageDown a month, Ctrl+PageDown a year.
  PressKey(e, VK_RIGHT);
  PressKey(e, VK_NEXT);
  PressKey(e, VK_NEXT, TShiftState{ssCtrl});
  EXPECT_EQ(popup->Calendar->CalendarDate(), D(2027, 6, 11));
  EXPECT_EQ(popup->TitleLabel->Caption(), "June, 2027");
  PressKey(e, VK_DOWN, TShiftState{ssAlt});  // taken by the calendar: a week on, still open
  EXPECT_TRUE(e->PopupVisible());
  PressKey(e, VK_ESCAPE);  // closes, text kept
  EXPECT_FALSE(e->PopupVisible());
  EXPECT_EQ(e->Date(), D(2026, 5, 10));
  EXPECT_EQ(changes, 0);
  // The button opens it; a click on a day closes it with that day.
  Press(e->Button(), 5, 5);
  Release(e->Button(), 5, 5);
  ASSERT_TRUE(e->PopupVisible());
  TLocCalendar* cal = popup->Calendar;
  TRect header = cal->CellRect(2, 0);
  Press(cal, header.Left + 2, header.Top + 2);
  Release(cal, header.Left + 2, header.Top + 2);
  EXPECT_TRUE(e->PopupVisible());  // the header does not pick
  int off = cal->MonthOffset(), n = 21 - off;
  TRect day = cal->CellRect(n % 7, n / 7 + 1);
  Press(cal, day.Left + 2, day.Top + 2);
  Release(cal, day.Left + 2, day.Top + 2);
  EXPECT_FALSE(e->PopupVisible());
  EXPECT_EQ(e->Date(), D(2026, 5, 21));
  EXPECT_EQ(changes, 1);
  // Enter takes the calendar's date.
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_LEFT);
  PressKey(e, VK_RETURN);
  EXPECT_EQ(e->Date(), D(2026, 5, 20));
  // Pressing the button while open closes accepting, and the release does not reopen.
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_RIGHT);
  Press(e->Button(), 5, 5);
  Release(e->Button(), 5, 5);
  EXPECT_FALSE(e->PopupVisible());
  EXPECT_EQ(e->Date(), D(2026, 5, 21));
  // Leaving the field closes it without changing the text.
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_RIGHT);
  other->SetFocus();
  EXPECT_FALSE(e->PopupVisible());
  EXPECT_EQ(e->Date(), D(2026, 5, 21));
  // An empty field opens at today, with today framed.
  e->SetDate(NullDate);
  e->SetFocus();
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  EXPECT_EQ(popup->Calendar->CalendarDate(), D(2026, 12, 12));
  PressKey(e, VK_ESCAPE);
}

TEST_F(DateFixture, DatePopupAcceptHookAndReadOnly) {
  auto* e = add<TDateEdit>();
  form->Show();
  e->SetDate(D(2026, 5, 10));
  e->OnAcceptDate = [](TObject*, TDateTime&, bool& action) { action = false; };
  e->SetFocus();
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_RIGHT);
  PressKey(e, VK_RETURN);
  EXPECT_EQ(e->Date(), D(2026, 5, 10));  // refused
  e->OnAcceptDate = [](TObject*, TDateTime& d, bool&) { d = EncodeDate(2030, 1, 2); };
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_RETURN);
  EXPECT_EQ(e->Date(), D(2030, 1, 2));
  // Read-only without AlwaysEnable: the button does nothing at all.
  int buttonClicks = 0;
  e->OnButtonClick = [&](TObject*) { ++buttonClicks; };
  e->SetReadOnly(true);
  e->EditButtonClick(e);
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_FALSE(e->PopupVisible());
  e->SetReadOnly(false);
  // Without direct input typing does nothing, but the popup still opens.
  e->SetDirectInput(false);
  TypeText(e, "1", false);
  EXPECT_EQ(e->Date(), D(2030, 1, 2));
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  EXPECT_TRUE(e->PopupVisible());
  PressKey(e, VK_ESCAPE);
  EXPECT_EQ(buttonClicks, 1);
  // Button width 0: Alt+Down does nothing.
  e->SetDirectInput(true);
  e->SetButtonWidth(0);
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  EXPECT_FALSE(e->PopupVisible());
}

TEST_F(DateFixture, DateDialogAcceptsAndCancels) {
  TDateTime d = NullDate;
  TUiScript ui;
  ui.AnswerModal("TSelectDateDlg", [](TCustomForm& f) {
    auto& dlg = static_cast<TSelectDateDlg&>(f);
    EXPECT_EQ(dlg.Date(), D(2026, 12, 12));  // the null date shows today
    dlg.Calendar->NextMonth();
    EXPECT_EQ(dlg.TitleLabel->Caption(), "January, 2027");
    uint16_t key = VK_RETURN;
    dlg.FormKeyDown(&dlg, key, {});
  });
  EXPECT_TRUE(ExecuteDateDialog(d, "", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
  EXPECT_EQ(d, D(2027, 1, 12));
  ui.AnswerModal("TSelectDateDlg", [](TCustomForm& f) {
    auto& dlg = static_cast<TSelectDateDlg&>(f);
    EXPECT_EQ(f.Caption(), "Pick");
    dlg.Calendar->NextYear();
    uint16_t key = VK_ESCAPE;
    dlg.FormKeyDown(&dlg, key, {});
  });
  EXPECT_FALSE(ExecuteDateDialog(d, "Pick", Mon, TDaysOfWeek{Sun}, clRed, nullptr));
  EXPECT_EQ(d, D(2027, 1, 12));
}

TEST_F(DateFixture, DateEditLeavesEnterToTheFormAndClosesOnPressesElsewhere) {
  auto* e = add<TDateEdit>();
  e->SetBounds(20, 20, 121, 21);
  auto* ok = add<TButton>();
  ok->SetBounds(20, 60, 75, 25);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  auto* panel = add<TPanel>();
  panel->SetBounds(200, 100, 100, 50);
  form->Show();
  e->SetDate(D(2026, 5, 10));
  e->SetFocus();
  PressKey(e, VK_RETURN);  // no popup: the form's default button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(e->Text(), "10/05/2026");
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(e->PopupVisible());
  PressKey(e, VK_RETURN);  // with the popup: it closes accepting, the button stays still
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(e->PopupVisible());
  PressKey(e, VK_DOWN, TShiftState{ssAlt});
  PressKey(e, VK_RIGHT);
  ClickControl(panel);  // a press elsewhere closes it without taking the day
  EXPECT_FALSE(e->PopupVisible());
  EXPECT_EQ(e->Date(), D(2026, 5, 10));
}

TEST_F(DateFixture, StreamsKeepOnlyWhatDiffers) {
  form->SetName("Form1");
  auto* e = add<TDateEdit>();
  e->SetName("DateEdit1");
  String text = ComponentToText(form);
  EXPECT_EQ(text.find("TEditButton"), String::npos) << text;  // the edit's own parts stay out
  EXPECT_EQ(text.find("EditMask"), String::npos) << text;
  EXPECT_EQ(text.find("Text ="), String::npos) << text;  // the blank mask is not kept
  EXPECT_EQ(text.find("ButtonWidth"), String::npos) << text;
  EXPECT_EQ(text.find("DialogTitle"), String::npos) << text;
  EXPECT_EQ(text.find("Glyph.Data"), String::npos) << text;  // the default glyph is not stored
  e->SetDate(D(2024, 12, 5));
  e->DialogTitle = "Pick a day";
  text = ComponentToText(form);
  EXPECT_NE(text.find("Text = '05/12/2024'"), String::npos) << text;
  EXPECT_NE(text.find("DialogTitle = 'Pick a day'"), String::npos) << text;
  e->Free();
  auto* s = add<TQxSpinEdit>();
  s->SetName("Spin1");
  text = ComponentToText(form);
  EXPECT_EQ(text.find("TQxSpinButton"), String::npos) << text;
  EXPECT_EQ(text.find("Increment"), String::npos) << text;
  s->SetIncrement(2.5);
  s->SetMinValue(1);
  text = ComponentToText(form);
  EXPECT_NE(text.find("Increment = 2.5"), String::npos) << text;
  EXPECT_NE(text.find("MinValue = 1"), String::npos) << text;
}
