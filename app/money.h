#pragma once
// Money as the invoicing windows compute it: a fixed-point amount with four decimals. Money
// columns are doubles; reading one rounds value x 10000 to the nearest integer, a half to even.

#include "platform/core/sysutils.h"

class TField;

Currency ReadMoney(const TField* field);
void WriteMoney(TField* field, Currency amount);

// The unit price after a whole-percent discount, in exact integer arithmetic:
// price x (100 - discount) / 100, rounded to 1/10000 with a half to even.
// Raises EConvertError for a discount outside 0..100.
Currency DiscountedPrice(Currency price, int discountPercent);
