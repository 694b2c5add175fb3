#pragma once
// How money is printed where a mask decides: with the decimals the value has, at least the
// currency's and at most the four a money value keeps ("#,##0.00##" for two currency decimals),
// so a price of 0.085 is not shown as 0.09.

#include "platform/core/sysutils.h"

String MoneyMask(const TFormatSettings& fs = FormatSettings());
