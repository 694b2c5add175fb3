#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/core/sysutils.h"

namespace {

TFormatSettings UsSettings() { return TFormatSettings(); }

TFormatSettings GermanSettings() {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.CurrencyString = "€";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  return fs;
}

struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

TEST(FormatFloat, MasksSectionsAndLiterals) {
  const MaskCase cases[] = {
      {"0", 1234, "1234"},
      {"0", -1234, "-1234"},
      {"0", 0.5, "1"},
      {"0", 0, "0"},
      {"0.00", 0.5, "0.50"},
      {"#.##", 1234, "1234"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},
      {".00", 12.5, "12.50"},
      {"#,##0.00", 1234, "1,234.00"},
      {"#,##0.00", -1234, "-1,234.00"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
      {"#,##0.00;;Zero", 0, "Zero"},
      {"#,##0.00;;Zero", 0.001, "Zero"},  // rounds to zero: the zero section
      {"0;-0", -0.4, "0"},                // rounds to zero without a zero section: no sign
      {"0.0;(0.0)", -1.25, "(1.3)"},
      {"0.000E+00", 1234, "1.234E+03"},
      {"0.000E+00", -1234, "-1.234E+03"},
      {"0.000E+00", 0.5, "5.000E-01"},
      {"0.000E+00", 0, "0.000E+00"},
      {"#.###E-0", 1234, "1.234E3"},
      {"#.###E-0", 0.5, "5E-1"},
      {"#.###E-0", 0, "0E0"},
      {"#0.00%", 14, "14.00%"},  // "%" is a literal, no scaling
      {"#0,000.00", 5.5, "0,005.50"},
      {"#0,00.00", 5, "005.00"},
      {"#0,00.00", 1234567.5, "1,234,567.50"},
      {"@ #0.00 %", 14, "@ 14.00 %"},
      {"R#.00", 12.5, "R12.50"},
      {"00-00", 1234, "12-34"},
      {"'#'0\"x\"", 5, "#5x"},
      {"'0.00;x'0", 7, "0.00;x7"},
      {"0.0", 9.96, "10.0"},
      {"0", 1e20, "100000000000000000000"},
      {"", 1.5, "1.5"},
      {"Total", 3, "Total"},
      {"0.00", NAN, "NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloat(c.mask, c.value, UsSettings()), c.expected) << c.mask << " of " << c.value;
    // A mask parsed once formats every value as FormatFloat does.
    EXPECT_EQ(TNumberMask(c.mask).Format(c.value, UsSettings()), c.expected) << c.mask << " of " << c.value;
  }
}

TEST(FormatFloat, DigitsRoundHalfAwayFromZeroWhileRoundIsHalfToEven) {
  const MaskCase cases[] = {
      {"0", 2.5, "3"}, {"0", -2.5, "-3"}, {"0", 3.5, "4"},         {"0.00", 1.005, "1.01"},
      {"0.00", 2.675, "2.68"}, {"0.0", 0.05, "0.1"}, {"0", 0.49999, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value, UsSettings()), c.expected) << c.mask << " of " << c.value;
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(2.5000001), 3);
  EXPECT_EQ(Rnd(0.5), 0.0);
  EXPECT_EQ(Rnd(1.5), 2.0);
  EXPECT_THROW(Round(NAN), EMathError);
  EXPECT_THROW(Trunc(1e30), EMathError);
}

TEST(FormatFloat, UsesTheGivenSeparatorsAndSurvivesSpecialValues) {
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, GermanSettings()), "1.234,50");
  EXPECT_EQ(FormatFloat("0.00", NAN), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
  // Unterminated quotes and stray exponent letters are literal text, never an error.
  EXPECT_EQ(FormatFloat("0 'abc", 1, UsSettings()), "1 abc");
  EXPECT_EQ(FormatFloat("0E+", 1, UsSettings()), "1E+");
}

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1E-5, "1E-5"},
      {0.0001, "0.0001"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-1.5e-7, "-1.5E-7"},
      {1e100, "1E100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, UsSettings()), c.expected) << c.value;
  EXPECT_EQ(FloatToStr(2.5, GermanSettings()), "2,5");
}

TEST(FloatToStrF, EveryFormat) {
  const TFormatSettings us = UsSettings();
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, us), "1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2, us), "1,234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 0, us), "1235");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, us), "0.00");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2, us), "1.235E+03");
  EXPECT_EQ(FloatToStrF(0.000123, ffExponent, 3, 0, us), "1.23E-4");
  EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 2, us), "0.00E+00");
  EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0, us), "1.23E3");
  EXPECT_EQ(FloatToStrF(-5, ffCurrency, 15, 2, us), "-$5.00");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, GermanSettings()), "1.234,50 €");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, GermanSettings()), "-1.234,50 €");
}

TEST(FloatToStrF, EveryNegativeCurrencyPattern) {
  const char* expected[16] = {"($1)", "-$1",   "$-1",   "$1-",   "(1$)",  "-1$",   "1-$",   "1$-",
                              "-1 $", "-$ 1",  "1 $-",  "$ 1-",  "$ -1",  "1- $",  "($ 1)", "(1 $)"};
  TFormatSettings fs;
  for (int i = 0; i < 16; ++i) {
    fs.NegCurrFormat = uint8_t(i);
    EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 0, fs), expected[i]) << "pattern " << i;
  }
  const char* positive[4] = {"$1", "1$", "$ 1", "1 $"};
  for (int i = 0; i < 4; ++i) {
    fs.CurrencyFormat = uint8_t(i);
    EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 0, fs), positive[i]) << "pattern " << i;
  }
}

TEST(CurrToStr, ExactFourDecimalDigits) {
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(TFormatSettings());
  EXPECT_EQ(CurrToStr(Currency::FromRaw(12345)), "1.2345");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(INT64_MAX)), "922337203685477.5807");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(INT64_MIN)), "-922337203685477.5808");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(15000), ffCurrency, 2), "$1.50");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(50), ffFixed, 2), "0.01");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345678900000), ffNumber, 2), "-1,234,567,890.00");
  // Conversion from floating point rounds a half to even.
  EXPECT_EQ(Currency::FromDouble(0.00005).Value, 0);
  EXPECT_EQ(Currency::FromDouble(0.00015).Value, 2);
  EXPECT_EQ(Currency::FromDouble(0.00025).Value, 2);
  EXPECT_EQ(Currency::FromDouble(-0.00015).Value, -2);
  EXPECT_EQ(Currency::FromDouble(0.00006).Value, 1);
  EXPECT_EQ(Currency::FromDouble(1.23456).Value, 12346);
  EXPECT_EQ(Currency::FromDouble(19.99).Value, 199900);
  EXPECT_THROW(Currency::FromDouble(1e300), EMathError);
  SetFormatSettings(saved);
}

TFormatSettings FrenchSettings() {
  TFormatSettings fs;
  fs.DecimalSeparator = ",";
  fs.ThousandSeparator = "\u202F";
  fs.CurrencyString = "€";
  fs.CurrencyFormat = 3;
  return fs;
}

// A number is read in the form the settings show it: their decimal separator, and their digit
// grouping only where it stands right, so no amount is read as another one.
TEST(StrToFloat, TheSettingsSeparatorsWithGroupingWhereItStandsRight) {
  const TFormatSettings us = UsSettings(), de = GermanSettings(), fr = FrenchSettings();
  const struct {
    const TFormatSettings* fs;
    const char* text;
    double value;
  } good[] = {
      {&us, "1.5", 1.5}, {&us, " 2.5 ", 2.5}, {&us, "-1e3", -1000}, {&us, "+1E-2", 0.01}, {&us, ".5", 0.5},
      {&us, "5.", 5}, {&us, "007", 7}, {&us, "1,000.5", 1000.5}, {&us, "1,234,567.25", 1234567.25},
      {&us, "-1,234", -1234}, {&us, "1.234", 1.234},
      {&de, "1,5", 1.5}, {&de, "1.234,5678", 1234.5678}, {&de, "1234,5678", 1234.5678}, {&de, "1.234", 1234},
      {&de, "1,234", 1.234}, {&de, "-12.345.678,9", -12345678.9}, {&de, "999.999", 999999},
      {&fr, "1\u202F234,5", 1234.5}, {&fr, "1 234,5", 1234.5}, {&fr, "1\u00A0234\u00A0567", 1234567},
      {&fr, "1234,5", 1234.5},
  };
  for (const auto& c : good) {
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(c.text, v, *c.fs)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  const struct {
    const TFormatSettings* fs;
    const char* text;
  } bad[] = {
      {&us, "1,5"}, {&us, ""}, {&us, " "}, {&us, "abc"}, {&us, "1e"}, {&us, "e5"}, {&us, "0x10"}, {&us, "inf"},
      {&us, "nan"}, {&us, "1.2.3"}, {&us, "1e999"}, {&us, "1 5"}, {&us, "-"}, {&us, "1,23"}, {&us, "1234,567"},
      {&us, ",123"}, {&us, "1,"}, {&us, "1,,234"}, {&us, "1.234,5"}, {&us, "1,2345"}, {&us, "1,234.5,6"},
      {&de, "1.5"}, {&de, "1.23"}, {&de, "12.34.567"}, {&de, "1.234.5"}, {&de, "1,234.5"}, {&de, "1.2345,6"},
      {&de, "0.00"},
      {&fr, "1 23,5"}, {&fr, "1.234,5"}, {&fr, "1 2345"},
  };
  for (const auto& c : bad) {
    double v = -1;
    EXPECT_FALSE(TryStrToFloat(c.text, v, *c.fs)) << c.text;
    EXPECT_EQ(v, -1) << c.text;
  }
  // Text that may be written in another form takes no grouping.
  double v = 0;
  EXPECT_FALSE(TryStrToFloat("1.234,5", v, de, false));
  EXPECT_FALSE(TryStrToFloat("1,234", v, InvariantFormatSettings(), false));
  EXPECT_TRUE(TryStrToFloat("1234,5", v, de, false));
  // What the settings show reads back as the value shown.
  for (const TFormatSettings* fs : {&us, &de, &fr})
    for (double x : {0.5, 999.0, 1234.5678, -1234567.25, 1000000.0}) {
      for (const String& shown :
           {FloatToStrF(x, ffNumber, 15, 4, *fs), FormatFloat("#,##0.00##", x, *fs), FloatToStrF(x, ffFixed, 15, 4, *fs)}) {
        double back = 0;
        EXPECT_TRUE(TryStrToFloat(shown, back, *fs)) << shown;
        EXPECT_DOUBLE_EQ(back, x) << shown;
      }
    }

  TFormatSettings saved = FormatSettings();
  SetFormatSettings(us);
  try {
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
  SetFormatSettings(saved);
}

TEST(Format, FloatConversionsFollowTheSettings) {
  TFormatSettings saved = FormatSettings();
  SetFormatSettings(GermanSettings());
  EXPECT_EQ(Format("%.2f", {2.675}), "2,68");
  EXPECT_EQ(Format("%n", {1234.5}), "1.234,50");
  EXPECT_EQ(Format("%m", {-3.0}), "-3,00 €");
  EXPECT_EQ(Format("%8.1f|", {1.25}), "     1,3|");
  SetFormatSettings(saved);
  EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
  EXPECT_EQ(Format("%x %.4X", {-1, 255}), "ffffffff 00FF");
  EXPECT_THROW(Format("%5:s", {"a"}), EConvertError);
  EXPECT_THROW(Format("%d", {"a"}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"a"}), EConvertError);
}

}  // namespace
