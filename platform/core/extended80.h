#pragma once
// The 80-bit extended floating-point format of stored component streams: a sign bit, a 15-bit
// exponent biased by 16383 and a 64-bit mantissa with an explicit integer bit, little-endian.
// Coded by hand because long double is not this format on every target.

#include <array>
#include <cstdint>

using TExtended80 = std::array<uint8_t, 10>;

// Exact: every double is representable.
TExtended80 DoubleToExtended80(double v);
// Rounds to the nearest double (ties to even); beyond the double range gives +-infinity.
double Extended80ToDouble(const TExtended80& e);
