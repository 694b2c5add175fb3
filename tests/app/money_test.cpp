#include <gtest/gtest.h>

#include <cstdint>

#include "app/money.h"
#include "platform/core/moneyformat.h"

namespace {

TEST(Money, DiscountedPriceRoundsExactlyHalfToEven) {
  struct Case {
    int64_t raw;  // price x 10000
    int discount;
    int64_t expected;
  } cases[] = {
      {100000, 33, 67000},   // 10.00 at 33 % = 6.70
      {1000, 15, 850},       // 0.10 at 15 % = 0.085
      {123456, 0, 123456},   // no discount keeps the price
      {123456, 100, 0},      // a full discount is free
      {1, 50, 0},            // 0.00005: a half, to the even 0
      {3, 50, 2},            // 0.00015: a half, to the even 0.0002
      {5, 50, 2},            // 0.00025 down to 0.0002
      {7, 10, 6},            // 0.00063 to the nearest
      {99999, 1, 98999},     // 9.9999 at 1 % = 9.899901 -> 9.8999
      {-1000, 15, -850},     // a credit is discounted like a price
      {INT64_MAX / 2, 1, int64_t((__int128(INT64_MAX / 2) * 99 + 50) / 100)},  // no overflow
  };
  for (const auto& c : cases)
    EXPECT_EQ(DiscountedPrice(Currency::FromRaw(c.raw), c.discount).Value, c.expected) << c.raw << " at " << c.discount;
}

TEST(Money, DiscountOutsideTheRangeIsRefused) {
  EXPECT_THROW(DiscountedPrice(Currency::FromRaw(100000), 101), EConvertError);
  EXPECT_THROW(DiscountedPrice(Currency::FromRaw(100000), -1), EConvertError);
}

TEST(Money, RoundMoneyRoundsToTheCurrencyDecimalsAsPrinted) {
  struct Case {
    int decimals;
    double amount, expected;
  } cases[] = {
      {2, 1.9925, 1.99},                // a four-decimal price as shown
      {2, 0.085, 0.09},                 // a half goes away from zero
      {2, 1.005, 1.01},                 // the decimal digits count, not the binary 1.00499...
      {2, -0.085, -0.09},               // a credit rounds like a charge
      {2, 265.17 * 20 / 100, 53.03},    // VAT of a sub-total
      {0, 2.5, 3},                      // a currency without cents
      {3, 1.2345, 1.235},
  };
  TFormatSettings saved = FormatSettings();
  for (const Case& c : cases) {
    TFormatSettings fs = saved;
    fs.CurrencyDecimals = uint8_t(c.decimals);
    fs.DecimalSeparator = ",";  // the result is a number, whatever the separator
    SetFormatSettings(fs);
    EXPECT_DOUBLE_EQ(RoundMoney(c.amount), c.expected) << c.amount << " to " << c.decimals;
  }
  SetFormatSettings(saved);
}

// Sets the currency's decimals for the scope.
struct TCurrencyDecimals {
  explicit TCurrencyDecimals(int decimals) {
    TFormatSettings fs = saved;
    fs.CurrencyDecimals = uint8_t(decimals);
    SetFormatSettings(fs);
  }
  ~TCurrencyDecimals() { SetFormatSettings(saved); }
  TFormatSettings saved = FormatSettings();
};

TEST(Money, ALineIsUnitsTimesTheStoredPriceRoundedOnce) {
  struct Case {
    int decimals;
    int64_t units;
    int64_t price;     // x 10000
    int64_t expected;  // x 10000
  } cases[] = {
      {2, 40, 850, 34000},               // 40 at 0.085: 3.40, not 40 x 0.09
      {2, 1000, 8075, 8075000},          // 1,000 at 0.95 less 15 %: 807.50
      {2, 7, 19925, 139500},             // 13.9475 to 13.95
      {2, 1, 50, 100},                   // 0.005: a half, away from zero
      {2, 1, 49, 0},                     // 0.0049 down
      {2, 3, -50, -200},                 // a credit: -0.015 to -0.02
      {2, 2000000000, 99999999, 199999998000000000},  // the most units at 9,999.9999
      {0, 3, 8333, 20000},               // a currency without cents: 2.4999 to 2
      {3, 11, 117278, 1290060},          // 129.0058 to 129.006
      {4, 3, 3333, 9999},                // four decimals: nothing to round
  };
  for (const Case& c : cases) {
    TCurrencyDecimals scope(c.decimals);
    EXPECT_EQ(LineAmount(c.units, Currency::FromRaw(c.price)).Value, c.expected)
        << c.units << " x " << c.price << " to " << c.decimals;
  }
  EXPECT_THROW(LineAmount(INT64_MAX / 2, Currency::FromRaw(100000)), EConvertError);
}

TEST(Money, VATIsTakenOnceFromTheNetAndRounded) {
  struct Case {
    int64_t net, rate, expected;  // x 10000
  } cases[] = {
      {1000, 150000, 200},           // 0.10 at 15 %: 0.015, a half, up to 0.02
      {10000, 125000, 1300},         // 1.00 at 12.5 %: 0.125 to 0.13
      {2651700, 200000, 530300},     // 265.17 at 20 %: 53.034 to 53.03
      {-1000, 150000, -200},         // a credit rounds like a charge
      {123456789, 0, 0},             // no VAT
      {922337203685400, 1000000, 922337203685400},  // a net at the limit at 100 %: no overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(VATAmount(Currency::FromRaw(c.net), Currency::FromRaw(c.rate)).Value, c.expected) << c.net << " at " << c.rate;
}

TEST(Money, PricesShowTheirOwnDecimalsAtLeastTheCurrencys) {
  struct Case {
    int decimals;
    double price;
    const char* shown;
    const char* mask;
  } cases[] = {
      {2, 0.085, "$0.085", "#,##0.00##"}, {2, 12.5, "$12.50", "#,##0.00##"}, {2, 0.8075, "$0.8075", "#,##0.00##"},
      {2, 1234.5678, "$1,234.5678", "#,##0.00##"}, {0, 12, "$12", "#,##0.####"}, {3, 12.5, "$12.500", "#,##0.000#"},
      {2, 1.00004, "$1.00", "#,##0.00##"},  // a stored price keeps four decimals
  };
  for (const Case& c : cases) {
    TCurrencyDecimals scope(c.decimals);
    EXPECT_EQ(PriceText(c.price), c.shown);
    EXPECT_EQ(MoneyMask(), c.mask);
    // A report's mask prints the price as the windows show it, without the symbol.
    EXPECT_EQ("$" + FormatFloat(MoneyMask(), c.price), c.shown);
  }
}

}  // namespace
