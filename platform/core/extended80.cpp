#include "platform/core/extended80.h"

#include <cmath>
#include <cstring>
#include <limits>

TExtended80 DoubleToExtended80(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bool neg = (bits >> 63) != 0;
  int exp = int((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint64_t mant = 0;
  int e80 = 0;
  if (exp == 0x7FF) {  // infinity or NaN
    e80 = 0x7FFF;
    mant = (uint64_t(1) << 63) | (frac << 11);
    if (frac) mant |= uint64_t(1) << 62;  // quiet NaN
  } else if (exp == 0) {
    if (frac) {  // subnormal double: normalise, the extended range holds it
      int shift = 0;
      while (!(frac & (uint64_t(1) << 52))) {
        frac <<= 1;
        ++shift;
      }
      e80 = 1 - 1023 - shift + 16383;
      mant = frac << 11;
    }
  } else {
    e80 = exp - 1023 + 16383;
    mant = (uint64_t(1) << 63) | (frac << 11);
  }
  TExtended80 r{};
  for (int i = 0; i < 8; ++i) r[size_t(i)] = uint8_t(mant >> (8 * i));
  uint16_t se = uint16_t(e80 | (neg ? 0x8000 : 0));
  r[8] = uint8_t(se);
  r[9] = uint8_t(se >> 8);
  return r;
}

double Extended80ToDouble(const TExtended80& e) {
  uint64_t mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | e[size_t(i)];
  uint16_t se = uint16_t(e[8] | (e[9] << 8));
  bool neg = (se & 0x8000) != 0;
  int exp = se & 0x7FFF;
  double sign = neg ? -1.0 : 1.0;
  if (exp == 0x7FFF) {
    if ((mant << 1) == 0) return sign * std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (mant == 0) return neg ? -0.0 : 0.0;
  // Value = mant * 2^(exp - 16383 - 63); exponent 0 is the denormal form (2^-16382).
  int e2 = (exp == 0 ? 1 : exp) - 16383 - 63;
  // Normalise so the top bit is set (unnormal and denormal encodings).
  while (!(mant & (uint64_t(1) << 63))) {
    mant <<= 1;
    --e2;
  }
  // The value is mant * 2^e2 with mant in [2^63, 2^64). A double keeps 53 bits, fewer when
  // the result is subnormal.
  int top = e2 + 63;  // exponent of the leading bit
  if (top > 1023) return sign * std::numeric_limits<double>::infinity();
  int keep = 53;
  if (top < -1022) keep = 53 - (-1022 - top);
  if (keep < 0) return neg ? -0.0 : 0.0;
  int drop = 64 - keep;
  uint64_t kept = drop >= 64 ? 0 : mant >> drop;
  uint64_t rest = drop >= 64 ? mant : (drop == 0 ? 0 : mant << (64 - drop));
  const uint64_t half = uint64_t(1) << 63;
  if (drop > 0 && (rest > half || (rest == half && (kept & 1)))) ++kept;
  // kept * 2^(e2 + drop) is exact in a double (at most 54 bits after a carry that is a power of 2).
  return sign * std::ldexp(double(kept), e2 + drop);
}
