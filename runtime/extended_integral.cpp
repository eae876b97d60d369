// Rounding to an integer and scaling by a power of two, both in the format.
#include "runtime/extended_round.h"

namespace vardeln::runtime {

Extended RoundToIntegral(Extended x, IntegralRounding rounding) {
  const ExactValue v = Decompose(x);
  if (x.is_zero() || v.exponent >= 0) return x;  // zero, or no bit of weight below 1

  // The integer part and the bits below it; below 2^-64 nothing of the integer is left.
  const int fraction_bits = -v.exponent;
  const Uint128 significand = v.significand;
  const Uint128 integer = fraction_bits < 128 ? significand >> fraction_bits : 0;
  const Uint128 fraction =
      fraction_bits < 128 ? significand & ((Uint128{1} << fraction_bits) - 1) : significand;
  bool up = false;
  if (rounding == IntegralRounding::kDown) {
    up = v.negative && fraction != 0;  // a negative value's magnitude rounds up
  } else if (fraction_bits <= 64) {
    const Uint128 half = Uint128{1} << (fraction_bits - 1);
    up = fraction > half || (fraction == half && (integer & 1U) != 0);
  }
  // Otherwise the value lies below 2^-1: nearest is zero.
  return RoundToExtended({v.negative, 0, integer + (up ? 1U : 0U), false});
}

Extended ScaleByPowerOfTwo(Extended x, int n) {
  if (x.is_zero()) return x;
  const ExactValue v = Decompose(x);
  // Beyond these the result overflows or rounds to zero whatever the value.
  constexpr int kFar = 40000;
  const int scale = n > kFar ? kFar : (n < -kFar ? -kFar : n);
  return RoundToExtended({v.negative, v.exponent + scale, v.significand, false});
}

}  // namespace vardeln::runtime
