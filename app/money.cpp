#include "app/money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/data/dataset.h"
#include "platform/data/session.h"

Currency ReadMoney(const TField* field) { return Currency::FromDouble(field->AsFloat()); }

void WriteMoney(TField* field, Currency amount) { field->SetAsFloat(amount.ToDouble()); }

Currency DiscountedPrice(Currency price, int discountPercent) {
  if (discountPercent < 0 || discountPercent > 100)
    throw EConvertError("Discount out of range. 0 - 100 %");
  // 128 bits: a raw amount near the 64-bit limit times 100 must not overflow.
  __int128 n = __int128(price.Value) * (100 - discountPercent);
  bool negative = n < 0;
  if (negative) n = -n;
  __int128 q = n / 100, r = n % 100;
  if (r > 50 || (r == 50 && (q & 1))) ++q;
  return Currency::FromRaw(int64_t(negative ? -q : q));
}

double RoundMoney(double amount) {
  TFormatSettings fs = FormatSettings();
  int decimals = std::min<int>(fs.CurrencyDecimals, 4);
  fs.DecimalSeparator = ".";
  fs.ThousandSeparator = "";
  String mask = decimals > 0 ? "0." + String(size_t(decimals), '0') : "0";
  if (!std::isfinite(amount)) return amount;
  return std::strtod(FormatFloat(mask, amount, fs).c_str(), nullptr);  // the C locale reads "."
}

static const bool moneyInSQL = [] {
  RegisterSQLFunction("MONEY", 1, [](const std::vector<double>& a) { return RoundMoney(a[0]); });
  return true;
}();
