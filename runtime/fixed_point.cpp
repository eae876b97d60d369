/*
 * Carries out the 128-bit fixed-point division and the whole limb-vector arithmetic. The 128-bit
 * quotient comes from two long-division steps, the remainder of the first feeding the second. The
 * wide operations keep numbers as little-endian limbs with two integer bits on top, and rescale
 * after multiplying or before dividing. Constructing the wide arithmetic also computes its
 * constants with these same operations, so the limb count has to be set before anything else runs.
 */
#include "runtime/fixed_point.h"

#include <algorithm>

namespace vardeln::runtime {
namespace {

struct Step {
  std::uint64_t quotient;
  Uint128 remainder;
};

// floor((u2:u1:u0) / divisor) for a divisor with its top bit set and (u2:u1) below it, so that
// the quotient fits one limb: the estimate from the top limbs, made exact by the divisor's
// second limb (with a two-limb divisor that test leaves no error), as in Knuth's algorithm D.
Step DivideStep(std::uint64_t u2, std::uint64_t u1, std::uint64_t u0, Uint128 divisor) {
  const std::uint64_t d1 = High64(divisor);
  const std::uint64_t d0 = Low64(divisor);
  const Uint128 top = Make128(u2, u1);
  // When u2 equals d1 the quotient of the top limbs would not fit in 64 bits, so the estimate
  // starts at the largest limb.
  Uint128 estimate = ~std::uint64_t{0};
  Uint128 rest = 0;
  if (u2 < d1) {
    const Division64 d = DivideBelow(top, d1);
    estimate = d.quotient;
    rest = d.remainder;
  } else {
    rest = top - estimate * d1;
  }
  // The estimate is too large while its product with d0 exceeds what is left. Once rest reaches
  // 2^64 no such product can exceed it, and since d1 is at least 2^63 that takes two corrections
  // at most.
  while (High64(rest) == 0 && estimate * d0 > Make128(Low64(rest), u0)) {
    --estimate;
    rest += d1;
  }
  const auto q = static_cast<std::uint64_t>(estimate);
  // Only the low 128 bits are formed; the remainder is below the divisor, so the bits lost above
  // cancel and u2 is not needed.
  const Uint128 product =
      Multiply64(q, d0) + (static_cast<Uint128>(Low64(Multiply64(q, d1))) << 64);
  return {q, Make128(u1, u0) - product};
}

}  // namespace

// Needs b nonzero and a < 4b, or the first quotient limb would not fit. For 1 / 2, 2^252 / 2^127
// gives 2^125, which is one half.
FixedPoint128::Value FixedPoint128::Divide(Value a, Value b) const {
  // (a * 2^126) / b with the divisor normalised to its top bit and the dividend with it.
  const int shift = CountLeadingZeros(b);
  const Uint128 divisor = b << shift;
  Uint128 high = a >> 2;
  Uint128 low = a << 126;
  // A zero shift is skipped because shifting a 128-bit value by 128 is undefined.
  if (shift != 0) {
    high = (high << shift) | (low >> (128 - shift));
    low <<= shift;
  }
  const Step first = DivideStep(High64(high), Low64(high), High64(low), divisor);
  const Step second =
      DivideStep(High64(first.remainder), Low64(first.remainder), Low64(low), divisor);
  return Make128(first.quotient, second.quotient);
}

WideFixedPoint::WideFixedPoint(int limbs) : limbs_(limbs) {
  // ln 2 = 2 atanh(1/3) = 2 * sum of 3^-(2k+1) / (2k + 1)
  Value sum(static_cast<std::size_t>(limbs_), 0);
  Value power = DivideSmall(One(), 3);
  // Here power is 3^-(2k+1), truncated; the loop ends when it reaches zero. The first two terms,
  // 1/3 + 1/81, double to about 0.6914.
  for (int k = 0; !IsZero(power); ++k) {
    sum = Add(sum, DivideSmall(power, static_cast<std::uint64_t>(2 * k + 1)));
    power = DivideSmall(power, 9);
  }
  ln2_ = Add(sum, sum);
  const Value two = Add(One(), One());
  // Divides by the ln2_ just stored, so this must come last.
  two_over_ln2_ = Divide(two, ln2_);
}

WideFixedPoint::Value WideFixedPoint::One() const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  v.back() = std::uint64_t{1} << 62;
  return v;
}

WideFixedPoint::Value WideFixedPoint::FromFraction64(std::uint64_t m) const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  // Bit 0 of m has weight 2^-64 and lands at bit 62 of the second-highest limb. For m = 2^63 the
  // top limb is 2^61, half of One's 2^62.
  v[v.size() - 2] = m << 62;
  v.back() = m >> 2;
  return v;
}

WideFixedPoint::Value WideFixedPoint::FromUnits(Uint128 units, int scale) const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  v[0] = Low64(units);
  v[1] = High64(units);
  limbs::ShiftLeft(v, fraction_bits() - scale);
  return v;
}

WideFixedPoint::Value WideFixedPoint::Add(Value a, const Value& b) const {
  limbs::AddTo(a, b);
  return a;
}

// Values are unsigned, so a must not be below b.
WideFixedPoint::Value WideFixedPoint::Subtract(Value a, const Value& b) const {
  limbs::SubtractFrom(a, b);
  return a;
}

WideFixedPoint::Value WideFixedPoint::ShiftRight(Value a, int n) const {
  limbs::ShiftRight(a, std::min(n, 64 * limbs_));
  return a;
}

bool WideFixedPoint::IsZero(const Value& a) const {
  return limbs::IsZero(a);
}

int WideFixedPoint::FractionLeadingZeros(const Value& a) const {
  // One half gives 0 and one quarter gives 1; a value of 1 or more gives a negative count.
  return 64 * limbs_ - limbs::BitLength(a) - 2;
}

WideFixedPoint::Value WideFixedPoint::Multiply(const Value& a, const Value& b) const {
  Value product(2 * a.size(), 0);
  limbs::Multiply(a, b, product);
  // The double-width product has twice the fraction bits; the shift drops the extra ones, and the
  // resize assumes a product below 4.
  limbs::ShiftRight(product, fraction_bits());
  product.resize(static_cast<std::size_t>(limbs_));
  return product;
}

WideFixedPoint::Value WideFixedPoint::Divide(const Value& a, const Value& b) const {
  const auto n = static_cast<std::size_t>(limbs_);
  // a * 2^(64n - 2): a in the upper half of 2n limbs, moved down two bits.
  Value dividend(2 * n, 0);
  std::copy(a.begin(), a.end(), dividend.begin() + static_cast<std::ptrdiff_t>(n));
  limbs::ShiftRight(dividend, 2);
  std::size_t divisor_limbs = n;
  while (divisor_limbs > 1 && b[divisor_limbs - 1] == 0)
    --divisor_limbs;
  // Dividing 2n limbs by m limbs can give up to 2n - m + 1 limbs. The resize below keeps n of
  // them, which is enough while the quotient stays below 4.
  Value quotient(2 * n - divisor_limbs + 1, 0);
  Value remainder(divisor_limbs, 0);
  Value scratch(2 * n + 1 + divisor_limbs, 0);
  limbs::Divide(dividend, std::span(b).first(divisor_limbs), quotient, remainder, scratch);
  quotient.resize(n);
  return quotient;
}

WideFixedPoint::Value WideFixedPoint::DivideSmall(Value a, std::uint64_t d) const {
  limbs::DivideSmall(a, d);
  return a;
}

WideFixedPoint::Value WideFixedPoint::OddReciprocal(int k) const {
  return DivideSmall(One(), static_cast<std::uint64_t>(2 * k + 1));
}

WideFixedPoint::Value WideFixedPoint::InverseFactorial(int k) const {
  Value v = One();
  // Stops early once v is zero, since further divisions leave it there; k of 0 or 1 gives One.
  for (int j = 2; j <= k && !IsZero(v); ++j)
    v = DivideSmall(v, static_cast<std::uint64_t>(j));
  return v;
}

}  // namespace vardeln::runtime
