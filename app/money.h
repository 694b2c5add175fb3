#pragma once
// Money as the invoicing program computes it: a fixed-point amount with four decimals. Money
// columns are doubles; reading one rounds value x 10000 to the nearest integer, a half to even.
//
// Invoices charge the price the seller stored: unit prices and discounted prices keep their four
// decimals; a line's amount is units x discounted price, rounded once to the currency's decimals
// (a half away from zero); a document's net is the sum of its line amounts, its VAT is
// net x rate / 100 rounded once, its total net + VAT. Lists and reports get these figures from
// the SQL functions LINE_AMOUNT(units, price) and VAT_AMOUNT(net, rate) (MONEY(x) rounds any
// figure to the currency), which every connection of the program has; every list total sums them.

#include <cstdint>

#include "platform/core/sysutils.h"

class TField;

Currency ReadMoney(const TField* field);
void WriteMoney(TField* field, Currency amount);

// The unit price after a whole-percent discount, in exact integer arithmetic:
// price x (100 - discount) / 100, rounded to 1/10000 with a half to even.
// Raises EConvertError for a discount outside 0..100.
Currency DiscountedPrice(Currency price, int discountPercent);

// The currency's decimals of the regional settings, at most the four that amounts keep.
int MoneyDecimals();

// The amount rounded to the currency's decimals, a half away from zero, exactly.
Currency RoundMoney(Currency amount);
double RoundMoney(double amount);

// Units x price, rounded once to the currency's decimals. Raises EConvertError when the amount
// does not fit a money value.
Currency LineAmount(int64_t units, Currency price);

// The VAT of a net amount at a rate in per cent (up to four decimals), rounded once.
Currency VATAmount(Currency net, Currency ratePercent);

// A price as the windows show it: the currency's format with the decimals the price has, at
// least the currency's and at most four (0.085 is "$0.085", 12.5 is "$12.50").
String PriceText(double price);

// A price typed as the windows show it: the number in the user's form with its digit grouping,
// with or without the currency symbol, negative with a "-" before or after it or in
// parentheses. False for anything else.
bool TryTextToPrice(const String& text, double& price);

// Shows the field's values as PriceText and takes them back typed that way (TryTextToPrice).
void ShowAsPrice(TField* field);
