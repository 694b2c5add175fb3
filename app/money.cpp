#include "app/money.h"

#include <algorithm>
#include <cmath>

#include "platform/core/moneyformat.h"
#include "platform/data/dataset.h"
#include "platform/data/session.h"

Currency ReadMoney(const TField* field) { return Currency::FromDouble(field->AsFloat()); }

void WriteMoney(TField* field, Currency amount) { field->SetAsFloat(amount.ToDouble()); }

namespace {

// n / divisor, a half away from zero; n may be negative (a credit rounds like a charge).
__int128 divideRounded(__int128 n, __int128 divisor, bool halfToEven) {
  bool negative = n < 0;
  if (negative) n = -n;
  __int128 q = n / divisor, r = n % divisor;
  if (2 * r > divisor || (2 * r == divisor && (!halfToEven || (q & 1)))) ++q;
  return negative ? -q : q;
}

// A raw amount (x 10000) rounded to the currency's decimals, still x 10000.
Currency toCurrencyDecimals(__int128 raw, __int128 extraDivisor) {
  int64_t step = 1;
  for (int i = MoneyDecimals(); i < 4; ++i) step *= 10;
  __int128 rounded = divideRounded(raw, extraDivisor * step, false) * step;
  if (rounded > INT64_MAX || rounded < -INT64_MAX) throw EConvertError("The amount is too large for a money value");
  return Currency::FromRaw(int64_t(rounded));
}

// The decimals a four-decimal amount has, at least the currency's.
int decimalsOf(Currency c) {
  int decimals = 4;
  for (int64_t r = c.Value < 0 ? -c.Value : c.Value; decimals > MoneyDecimals() && r % 10 == 0; r /= 10) --decimals;
  return decimals;
}

}  // namespace

Currency DiscountedPrice(Currency price, int discountPercent) {
  if (discountPercent < 0 || discountPercent > 100)
    throw EConvertError("Discount out of range. 0 - 100 %");
  // 128 bits: a raw amount near the 64-bit limit times 100 must not overflow.
  return Currency::FromRaw(int64_t(divideRounded(__int128(price.Value) * (100 - discountPercent), 100, true)));
}

int MoneyDecimals() { return std::min<int>(FormatSettings().CurrencyDecimals, 4); }

Currency RoundMoney(Currency amount) { return toCurrencyDecimals(amount.Value, 1); }

double RoundMoney(double amount) {
  if (!std::isfinite(amount)) return amount;
  return RoundMoney(Currency::FromDouble(amount)).ToDouble();
}

Currency LineAmount(int64_t units, Currency price) { return toCurrencyDecimals(__int128(units) * price.Value, 1); }

// net x 10000 times rate x 10000 is the VAT x 100 x 10^8.
Currency VATAmount(Currency net, Currency ratePercent) {
  return toCurrencyDecimals(__int128(net.Value) * ratePercent.Value, 100 * 10000);
}

String PriceText(double price) {
  Currency c = Currency::FromDouble(price);
  return FloatToStrF(c.ToDouble(), ffCurrency, 15, decimalsOf(c));
}

bool TryTextToPrice(const String& text, double& price) {
  String t = Trim(text);
  const String& symbol = FormatSettings().CurrencyString;
  if (!symbol.empty()) {
    // Where the currency format puts it: before or after the number, inside the sign.
    if (size_t at = t.find(symbol); at != String::npos) t = t.substr(0, at) + " " + t.substr(at + symbol.size());
  }
  auto trimSpaces = [](String s) {
    for (std::string_view sp : {" ", "\u00A0", "\u202F"}) {
      while (s.size() >= sp.size() && s.compare(0, sp.size(), sp) == 0) s.erase(0, sp.size());
      while (s.size() >= sp.size() && s.compare(s.size() - sp.size(), sp.size(), sp) == 0) s.resize(s.size() - sp.size());
    }
    return Trim(s);
  };
  t = trimSpaces(t);
  bool negative = false;
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = trimSpaces(t.substr(1, t.size() - 2));
  } else if (!t.empty() && t.back() == '-') {
    negative = true;
    t = trimSpaces(t.substr(0, t.size() - 1));
  } else if (!t.empty() && t.front() == '-') {
    negative = true;
    t = trimSpaces(t.substr(1));
  }
  if (t.empty() || t.front() == '-' || t.front() == '+') return false;
  double v = 0;
  if (!TryStrToFloat(t, v)) return false;
  price = negative ? -v : v;
  return true;
}

void ShowAsPrice(TField* field) {
  field->OnGetText = [](TField* f, String& text, bool displayText) {
    if (f->IsNull()) return;
    Currency c = Currency::FromDouble(f->AsFloat());
    text = displayText ? PriceText(c.ToDouble()) : FloatToStrF(c.ToDouble(), ffFixed, 15, decimalsOf(c));
  };
  field->OnSetText = [](TField* f, const String& text) {
    double price = 0;
    if (TryTextToPrice(text, price)) f->SetAsFloat(price);
    else f->SetAsString(text);  // empty clears; anything else is refused with the field's message
  };
}

// Rounding in SQL keeps the lists and the report files on the same figures as the windows.
static const bool moneyInSQL = [] {
  RegisterSQLFunction("MONEY", 1, [](const std::vector<double>& a) { return RoundMoney(a[0]); });
  RegisterSQLFunction("LINE_AMOUNT", 2, [](const std::vector<double>& a) {
    if (a[0] != std::trunc(a[0]) || std::fabs(a[0]) > 9e15) throw EConvertError("Units must be a whole number");
    return LineAmount(int64_t(a[0]), Currency::FromDouble(a[1])).ToDouble();
  });
  RegisterSQLFunction("VAT_AMOUNT", 2, [](const std::vector<double>& a) {
    return VATAmount(Currency::FromDouble(a[0]), Currency::FromDouble(a[1])).ToDouble();
  });
  return true;
}();
