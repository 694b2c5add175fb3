#include <gtest/gtest.h>

#include <cstdint>

#include "app/money.h"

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
      {2, 0.085, 0.09},                 // a half goes up, as the price mask prints it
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

}  // namespace
