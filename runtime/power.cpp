#include "runtime/extended_round.h"
#include "runtime/math_functions.h"
#include "runtime/transcendental.h"

namespace vardeln::runtime {
namespace {

Extended Magnitude(Extended x) {
  return x.negative() ? -x : x;
}

// A base below the smallest normal single counts as zero: its square rounds to 0 as a single.
constexpr Extended kSmallestNormal = Extended(0x1p-126F);

// Beyond this |t| the result is far outside the intermediate range either way.
constexpr Extended kExponentLimit = Extended(32767.5F);

// 2^64: from here on every exponent is even, and Power of a negative base refuses it.
constexpr Extended kIntegralLimit =
    Extended::FromFields(false, Extended::kExponentBias + 64, Extended::kLeadingBit);

// The bit of weight 1 of an integral value below 2^64.
bool Odd(Extended integral) {
  const ExactValue v = Decompose(integral);
  if (v.exponent > 0 || v.exponent <= -64) return false;
  return ((v.significand >> -v.exponent) & 1U) != 0;
}

// An integral value below 2^15 in magnitude as an int.
int SmallInteger(Extended integral) {
  const ExactValue v = Decompose(integral);
  const auto magnitude = static_cast<int>(v.exponent <= -64 ? 0 : v.significand >> -v.exponent);
  return v.negative ? -magnitude : magnitude;
}

}  // namespace

Extended Power(Extended base, Extended exponent) {
  const Extended one(1.0F);
  if (exponent.is_zero()) return one;
  if (Magnitude(base) < kSmallestNormal) {
    if (exponent > Extended(0.0F)) return Extended(0.0F);
    throw Fault(kIllegalFunctionCall);
  }
  bool negate = false;
  if (base.negative()) {
    // Integral when rounding changes nothing (every bit of weight below 1 is zero).
    if (RoundToIntegral(exponent, IntegralRounding::kNearestEven) != exponent) {
      throw Fault(kIllegalFunctionCall);
    }
    if (Magnitude(exponent) >= kIntegralLimit) throw Fault(kIllegalFunctionCall);
    negate = Odd(exponent);
  }

  const ProductWithLog2 t = YLog2X(exponent, base);
  if (t.beyond_range || Magnitude(t.value) >= kExponentLimit) {
    if (t.value.negative()) return Extended(0.0F);
    throw Fault(kOverflow);
  }
  const Extended n = RoundToIntegral(t.value, IntegralRounding::kNearestEven);
  const Extended f = t.value - n;
  Extended result = TwoToTheMinusOne(Magnitude(f)) + one;
  if (f.negative() && !f.is_zero()) result = one / result;
  if (!n.is_zero()) result = ScaleByPowerOfTwo(result, SmallInteger(n));
  return negate ? -result : result;
}

}  // namespace vardeln::runtime
