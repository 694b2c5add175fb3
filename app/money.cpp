#include "app/money.h"

#include "platform/data/dataset.h"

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
