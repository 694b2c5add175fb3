#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/sysutils.h"

namespace {

double g_now = 0;
double FixedNow() { return g_now; }

// Pins the clock and the settings for one test and restores both afterwards.
class DatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = FormatSettings();
    SetFormatSettings(TFormatSettings());
    g_now = EncodeDate(2026, 6, 1) + EncodeTime(9, 30, 0, 0);
    SetClockOverride(&FixedNow);
  }
  void TearDown() override {
    SetClockOverride(nullptr);
    SetFormatSettings(saved_);
  }
  TFormatSettings saved_;
  // Tuesday, 5 March 2024, 14:07:09.045
  const TDateTime sample_ = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
};

// A plain walk over the calendar to check the closed-form conversions against.
void ReferenceDecode(int dayNumber, int& y, int& m, int& d) {
  int days = dayNumber + 693593;  // days since 0001-01-01
  y = 1;
  for (;;) {
    int len = IsLeapYear(y) ? 366 : 365;
    if (days < len) break;
    days -= len;
    ++y;
  }
  m = 1;
  while (days >= DaysInAMonth(y, m)) days -= DaysInAMonth(y, m++);
  d = days + 1;
}

TEST_F(DatesTest, EncodeDecodeAcrossTheWholeRange) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  for (int n = -693593; n <= 2958465; n += 997) {
    int y, m, d, ry, rm, rd;
    DecodeDate(n, y, m, d);
    ReferenceDecode(n, ry, rm, rd);
    ASSERT_EQ(y * 10000 + m * 100 + d, ry * 10000 + rm * 100 + rd) << n;
    ASSERT_EQ(EncodeDate(y, m, d), n);
  }
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  int y, m, d;
  EXPECT_THROW(DecodeDate(NAN, y, m, d), EConvertError);
  EXPECT_THROW(FormatDateTime("c", 1e12), EConvertError);
}

TEST_F(DatesTest, BeforeTheEpochTheDayTruncatesAndTheTimeIsTheFraction) {
  int y, m, d, h, mi, s, ms;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, mi, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -0.5), "1899-12-30 12:00");
  EXPECT_DOUBLE_EQ(StrToDateTime("12/29/1899 6:00 AM"), -1.25);
  // Just below midnight rounds to the next day's 00:00, never to "24:00".
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", EncodeDate(2024, 1, 1) - 1e-9), "2024-01-01 00:00:00.000");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.9999999999), "1899-12-30 00:00");  // 1899-12-29 24:00
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", -1.0000000001), "1899-12-29 00:00:00.000");
}

TEST_F(DatesTest, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 13)), 7);
  EXPECT_EQ(DayOfWeek(0), 7);   // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(-1), 6);  // and the day before a Friday
  EXPECT_EQ(DayOfWeek(sample_), 3);
}

TEST_F(DatesTest, FormatDateTimeSpecifiers) {
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"d/m/yy", "5/3/24"},
      {"dd.mm.yyyy", "05.03.2024"},
      {"ddd dddd", "Tue Tuesday"},
      {"mmm mmmm", "Mar March"},
      {"MMMM, YYYY", "March, 2024"},
      {"h:m", "14:7"},
      {"hh:mm:ss", "14:07:09"},
      {"hh:nn:ss.zzz", "14:07:09.045"},
      {"z", "45"},
      {"h am/pm", "2 pm"},
      {"h AM/PM", "2 PM"},
      {"h a/p", "2 p"},
      {"hh ampm", "02 PM"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"'Date:' d \"of\" mmmm", "Date: 5 of March"},
      {"'d' x", "d x"},
      {"", "3/5/2024 2:07:09 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, sample_), c.expected) << c.format;
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "3/5/2024");
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(100, 1, 1)), "0100");
}

TEST_F(DatesTest, SeparatorsAndNamesComeFromTheSettings) {
  TFormatSettings fs;
  fs.DateSeparator = '.';
  fs.TimeSeparator = '.';
  fs.ShortDateFormat = "dd/MM/yyyy";
  fs.LongMonthNames[2] = "März";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", sample_, fs), "05.03.2024 14.07");
  EXPECT_EQ(FormatDateTime("ddddd mmmm", sample_, fs), "05.03.2024 März");
  // A format that names itself must not recurse forever.
  fs.ShortDateFormat = "ddddd";
  EXPECT_NO_THROW(FormatDateTime("ddddd", sample_, fs));
  EXPECT_EQ(DateToStr(sample_), "3/5/2024");
  EXPECT_EQ(TimeToStr(sample_), "2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(sample_), "3/5/2024 2:07:09 PM");
}

TEST_F(DatesTest, StrToDateFollowsTheShortDateFormat) {
  TFormatSettings fs;
  fs.ShortDateFormat = "d.M.yyyy";
  fs.DateSeparator = '.';
  SetFormatSettings(fs);
  EXPECT_EQ(StrToDate("5.3.2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(" 05.03.24 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5.3"), EncodeDate(2026, 3, 5));  // the current year
  for (const char* bad : {"32.1.2024", "5/3/2024", "abc", "", "5.3.2024x", "5..2024", "29.2.2023", "5.3.99999"})
    EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
  try {
    StrToDate("abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid date");
  }

  fs.ShortDateFormat = "yyyy-MM-dd";
  fs.DateSeparator = '-';
  SetFormatSettings(fs);
  EXPECT_EQ(StrToDate("2024-03-05"), EncodeDate(2024, 3, 5));

  SetFormatSettings(TFormatSettings());
  EXPECT_EQ(StrToDate("3/5/2024"), EncodeDate(2024, 3, 5));
}

TEST_F(DatesTest, TwoDigitYearsGoThroughTheCenturyWindow) {
  // The clock says 2026; a window of 50 years starts in 1976.
  const struct {
    int window;
    const char* text;
    int year;
  } cases[] = {{50, "1/1/30", 2030}, {50, "1/1/80", 1980}, {50, "1/1/76", 1976}, {50, "1/1/75", 2075},
               {50, "1/1/0030", 30},  {0, "1/1/80", 2080},  {0, "1/1/05", 2005}};
  for (const auto& c : cases) {
    TFormatSettings fs;
    fs.TwoDigitYearCenturyWindow = c.window;
    SetFormatSettings(fs);
    int y, m, d;
    DecodeDate(StrToDate(c.text), y, m, d);
    EXPECT_EQ(y, c.year) << c.text << " window " << c.window;
  }
}

TEST_F(DatesTest, StrToTimeAndStrToDateTime) {
  const struct {
    const char* text;
    TDateTime value;
  } good[] = {
      {"14:07", EncodeTime(14, 7, 0, 0)},
      {"2:07:09 PM", EncodeTime(14, 7, 9, 0)},
      {"12:00 AM", 0},
      {"12:00 pm", 0.5},
      {"10 PM", EncodeTime(22, 0, 0, 0)},
      {"AM 9:15", EncodeTime(9, 15, 0, 0)},
      {"14:07:09.045", EncodeTime(14, 7, 9, 45)},
  };
  for (const auto& c : good) EXPECT_DOUBLE_EQ(StrToTime(c.text), c.value) << c.text;
  for (const char* bad : {"25:00", "13:00 PM", "10", "", "10:", "10:61", "x"}) EXPECT_THROW(StrToTime(bad), EConvertError) << bad;
  try {
    StrToTime("25:00");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'25:00' is not a valid time");
  }

  EXPECT_DOUBLE_EQ(StrToDateTime("3/5/2024 14:07"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("3/5/2024"), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(sample_)), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
  try {
    StrToDateTime("3/5/2024 x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'3/5/2024 x' is not a valid date and time");
  }
}

TEST_F(DatesTest, ClockOverride) {
  g_now = 45000.75;
  EXPECT_EQ(Now(), 45000.75);
  EXPECT_EQ(Date(), 45000);
  EXPECT_EQ(Time(), 0.75);
  SetClockOverride(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
