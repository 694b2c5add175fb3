#include <gtest/gtest.h>

#include "controls/dateedit.h"
#include "controls/dateutils.h"
#include "controls/fadingcontrols.h"
#include "controls/spinedit.h"
#include "controls/gradientcontrols.h"
#include "platform/core/streaming.h"
#include "platform/forms/testdriver.h"

namespace {

// Pins today to 12 December 2026 and the short date format to day-first.
class PinnedDates : public ::testing::Test {
protected:
  void SetUp() override {
    saved = FormatSettings();
    TFormatSettings fs = saved;
    fs.ShortDateFormat = "dd/MM/yyyy";
    fs.DateSeparator = '/';
    SetFormatSettings(fs);
    SetClockOverride([] { return EncodeDate(2026, 12, 12) + 0.5; });
  }
  void TearDown() override {
    SetClockOverride(nullptr);
    SetFormatSettings(saved);
  }
  TFormatSettings saved;
};

TEST(DateUtils, CalendarRules) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysPerMonth(2100, 2), 28);
  EXPECT_EQ(DaysPerMonth(2024, 2), 29);
  struct { int y, m, d; bool ok; } cases[] = {
      {0, 1, 1, false},   {10000, 1, 1, false}, {2024, 0, 1, false}, {2024, 13, 1, false},
      {2024, 1, 0, false}, {2024, 4, 31, false}, {2024, 2, 30, false}, {2024, 2, 29, true}, {9999, 12, 31, true}};
  for (auto& c : cases) EXPECT_EQ(IsValidDate(c.y, c.m, c.d), c.ok) << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(PinnedDates, TwoDigitYearsLandInTheWindow) {
  struct { int in, out; } cases[] = {{66, 1966}, {65, 2065}, {0, 2000}, {99, 1999}, {-1, 1999}, {100, 100}, {2024, 2024}};
  for (auto& c : cases) EXPECT_EQ(ExpandTwoDigitYear(c.in), c.out) << c.in;
}

TEST_F(PinnedDates, TextToDate) {
  const String fmt = "DD/MM/YYYY";
  struct { const char* text; int y, m, d; } good[] = {
      {"05/12/2024", 2024, 12, 5},  // by field positions
      {"05x12x2024", 2024, 12, 5},  // separator positions play no part
      {"5/12/2024", 2024, 12, 5},   // shorter than the format: read by separators
      {"5/12", 2026, 12, 5},        // current year
      {"12/05/    ", 2026, 5, 12},  // a blank year is the current year, never 1999
  };
  for (auto& c : good) {
    TDateTime d = -1;
    ASSERT_TRUE(TryTextToDate(fmt, c.text, d)) << c.text;
    EXPECT_EQ(d, EncodeDate(c.y, c.m, c.d)) << c.text;
  }
  TDateTime d = -1;
  EXPECT_FALSE(TryTextToDate(fmt, "05/12/20245", d));
  EXPECT_FALSE(TryTextToDate(fmt, "31/02/2024", d));
  EXPECT_EQ(TextToDateOrDefault(fmt, "31/02/2024", 45000.75), 45000.0);
  try {
    TextToDateStrict(fmt, "31/02/2024");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "''31/02/2024'' is not a valid date");
  }
  for (TDateTime def : {0.0, 12345.0}) EXPECT_EQ(TextToDateOrDefault(fmt, "", def), NullDate);
  // Hostile text never parses into a date and never throws from the tolerant calls.
  for (const String& bad : {String(5000, '9'), String("99999999/1/1"), String("-1/-1/-1"), String("31/12/9999x"),
                            String("\xC3\xA9\xC3\xA9/\xE2\x82\xAC/2024"), String("\xFF\xFE/01/2024"), String("//"),
                            String("0/0/0")}) {
    EXPECT_FALSE(TryTextToDate(fmt, bad, d)) << bad.substr(0, 20);
    EXPECT_EQ(TextToDateOrDefault(fmt, bad, 7.5), 7.0);
  }
  // A month name in a format with "MMM" is read by name, ignoring case.
  EXPECT_TRUE(TryTextToDate("DD-MMM-YYYY", "05-dec-2024", d));
  EXPECT_EQ(d, EncodeDate(2024, 12, 5));
}

TEST_F(PinnedDates, OrderAndDefaultFormats) {
  EXPECT_EQ(DateOrderFromFormat("yyyy-MM-dd"), dfoYMD);
  EXPECT_EQ(DateOrderFromFormat("M/d/yy"), dfoMDY);
  EXPECT_EQ(DateOrderFromFormat("--"), dfoDMY);
  EXPECT_EQ(DefaultDateFormat(true), "DD/MM/YYYY");
  EXPECT_EQ(DefaultDateMask('_', true), "!99/99/9999;1;_");
}

TEST_F(PinnedDates, DateEditReadsAndWritesItsText) {
  auto e = std::make_unique<TDateEdit>(nullptr);
  e->SetDate(EncodeDate(2024, 3, 7) + 0.75);
  EXPECT_EQ(e->Text(), "07/03/2024");
  EXPECT_EQ(e->Date(), EncodeDate(2024, 3, 7));  // the time is gone
  e->SetDate(NullDate);
  EXPECT_EQ(e->EditText(), "  /  /    ");  // the blank mask
  e->SetDate(-700000);  // not a date
  EXPECT_EQ(e->EditText(), "  /  /    ");
  for (const char* bad : {"", "garbage"}) {
    e->SetText(bad);
    EXPECT_EQ(e->Date(), NullDate) << bad;
  }
}

TEST(SpinEdit, ValueIsClampedUnlessTheLimitsAreEqual) {
  auto s = std::make_unique<TQxSpinEdit>(nullptr);
  s->SetMaxValue(2000000000);
  s->SetMinValue(1);
  struct { double in, out; } cases[] = {{0, 1}, {-5, 1}, {7, 7}, {3e9, 2000000000}};
  for (auto& c : cases) {
    s->SetValue(c.in);
    EXPECT_EQ(s->Value(), c.out) << c.in;
  }
  EXPECT_EQ(s->Text(), "2000000000");
  s->SetValueType(vtFloat);
  s->SetValue(3.9);
  EXPECT_EQ(s->AsInteger(), 3);
  s->SetMinValue(0);
  s->SetMaxValue(0);
  s->SetValue(-42);
  EXPECT_EQ(s->AsInteger(), -42);
}

TEST(RbRadioButton, CheckingUnchecksSiblingsOnlyAndFiresNoClickFromCode) {
  TForm* f = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
  TPanel* a = new TPanel(f);
  a->SetParent(f);
  TPanel* b = new TPanel(f);
  b->SetParent(f);
  auto radio = [&](TWinControl* parent) {
    auto* r = new TRbRadioButton(f);
    r->SetParent(parent);
    return r;
  };
  TRbRadioButton *a1 = radio(a), *a2 = radio(a), *b1 = radio(b);
  int clicks = 0;
  a1->OnClick = [&](TObject*) { ++clicks; };
  a2->OnClick = [&](TObject*) { ++clicks; };
  b1->SetChecked(true);
  a1->SetChecked(true);
  a2->SetChecked(true);
  EXPECT_FALSE(a1->Checked());
  EXPECT_TRUE(a2->Checked());
  EXPECT_TRUE(b1->Checked());
  EXPECT_EQ(clicks, 0);
  f->Show();
  ClickControl(a1);  // a user's click does fire it
  EXPECT_TRUE(a1->Checked());
  EXPECT_FALSE(a2->Checked());
  EXPECT_EQ(clicks, 1);
  f->Free();
}

}  // namespace
