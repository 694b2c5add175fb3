#pragma once
// Money as the invoicing windows compute it: a fixed-point amount with four decimals. Money
// columns are doubles; reading one rounds value x 10000 to the nearest integer, a half to even.
//
// What is shown and printed adds up as shown: a line's discounted unit price is rounded to the
// currency's decimals before it is multiplied by the units, VAT is taken once from the rounded
// sub-total and rounded, and every total is a sum of such rounded amounts. Stored prices keep
// their four decimals; the rounding happens where amounts are shown, in the SQL of the lists and
// reports through the SQL function MONEY(x), which is RoundMoney.

#include "platform/core/sysutils.h"

class TField;

Currency ReadMoney(const TField* field);
void WriteMoney(TField* field, Currency amount);

// The unit price after a whole-percent discount, in exact integer arithmetic:
// price x (100 - discount) / 100, rounded to 1/10000 with a half to even.
// Raises EConvertError for a discount outside 0..100.
Currency DiscountedPrice(Currency price, int discountPercent);

// The amount rounded to the currency's decimals of the regional settings, a half away from zero,
// exactly as a price mask of that many decimals prints it (the decimal digits are rounded, not
// the binary approximation: 1.005 gives 1.01).
double RoundMoney(double amount);
