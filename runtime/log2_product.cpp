// y * log2|x|. With |x| = m * 2^e and m in [sqrt(1/2), sqrt(2)), log2|x| = e + log2 m and
//   log2 m = (2 / ln 2) * atanh(s),  s = (m - 1) / (m + 1),  |s| < 0.172,
// atanh(s) summed as s times a series in s^2. When e is 0 the result is kept relative to s,
// so that an x next to 1 loses nothing to the fixed point.
#include <array>

#include "runtime/correct_rounding.h"
#include "runtime/fixed_point.h"
#include "runtime/series.h"
#include "runtime/transcendental.h"
#include "runtime/transcendental_tables.h"

namespace vardeln::runtime {
namespace {

// floor(sqrt(2) * 2^63): significands above it are taken as m / 2 with e + 1.
constexpr std::uint64_t kSqrt2Significand = 0xB504F333F9DE6484U;

template <FixedPointArithmetic A>
std::optional<Rounded> Attempt(const A& a, const ExactValue& y, const ExactValue& x) {
  // |x| = (x.significand / 2^63) * 2^e, then m = that significand over 2^63 or over 2^64.
  int e = x.exponent + 63;
  Uint128 numerator = 0;  // |m - 1| and m + 1, both in units of 2^-64
  Uint128 denominator = 0;
  bool s_negative = false;
  if (x.significand > kSqrt2Significand) {
    ++e;
    numerator = (Uint128{1} << 64) - x.significand;
    denominator = (Uint128{1} << 64) + x.significand;
    s_negative = true;
  } else {
    numerator = (static_cast<Uint128>(x.significand) - (Uint128{1} << 63)) << 1;
    denominator = (static_cast<Uint128>(x.significand) + (Uint128{1} << 63)) << 1;
  }
  // s * 2^shift in [1/8, 1): the numerator's leading bit moved to bit 63.
  const int shift = CountLeadingZeros(numerator) - 64;
  const typename A::Value s_scaled =
      a.Divide(a.FromUnits(numerator << shift, 64), a.FromUnits(denominator, 64));
  const typename A::Value s = a.ShiftRight(s_scaled, shift);
  const typename A::Value ratio =  // (2 / ln 2) * atanh(s) / s
      a.Multiply(series::AtanhOverArgument(a, a.Multiply(s, s)), a.TwoOverLn2());

  // Kept relative to s when e is 0, so scaled by 2^-shift there.
  Approximation t = ResultWithin(a, e == 0 ? y.exponent - shift : y.exponent);
  t.multiplier = y.significand;
  typename A::Value magnitude;
  if (e == 0) {
    // log2 m = s * ratio, kept relative to s.
    magnitude = a.Multiply(s_scaled, ratio);
    t.negative = y.negative != s_negative;
  } else {
    // log2|x| = e + log2 m with |log2 m| <= 1/2: |e| + |log2 m| or (|e| - 1) + (1 - |log2 m|).
    const typename A::Value log2_m = a.Multiply(s, ratio);
    const bool e_negative = e < 0;
    const auto e_magnitude = static_cast<std::uint64_t>(e_negative ? -e : e);
    if (s_negative == e_negative) {
      t.integer = e_magnitude;
      magnitude = log2_m;
    } else {
      t.integer = e_magnitude - 1;
      magnitude = a.Subtract(a.One(), log2_m);
    }
    t.negative = y.negative != e_negative;
  }
  return a.RoundIfCertain(magnitude, t);
}

// The fast path's reduction by a table: with m = M / 2^63 in [1 + i/128, 1 + (i+1)/128) and
// z = m r_i / 2^16 within 2^-7 of 1, and a second table takes z within 2^-14.9 of 1; log2 m is
// the tables' logarithms plus log2 z2 from the series of ln(1 + u) in u = z2 - 1, exact,
// without a division. Next to 1 (e = 0 with i =
// 0, or e = -1 with i = 127) log2|x| must stay relative to |x| - 1: those take the series without a
// table.
std::optional<Rounded> AttemptWithTable(const FixedPoint128& a, const ExactValue& y,
                                        const ExactValue& x) {
  const int e = x.exponent + 63;
  const auto i = static_cast<std::size_t>((x.significand >> 56) & 127U);
  if ((e == 0 && i == 0) || (e == -1 && i == 127)) return Attempt(a, y, x);

  // z in units of 2^-79, then z2 = z r2_j / 2^32 in units of 2^-111, u = z2 - 1 exactly,
  // and log2 z2 = u (ln(1 + u) / u) / ln 2.
  const Uint128 z = Multiply64(x.significand, tables::kLog2Reciprocals[i]);
  constexpr Uint128 kOne = Uint128{1} << 79;
  // j = round((z - 1) * 2^14), from -128 to 128: z - 1 + 2^-15, in units of 2^-14, less 128.
  const auto j =
      static_cast<std::size_t>((z + (Uint128{1} << 64) - (kOne - (Uint128{128} << 65))) >> 65);
  const Uint128 z2 = z * tables::kLog2SecondReciprocals[j];
  constexpr Uint128 kOne2 = Uint128{1} << 111;
  const bool u_negative = z2 < kOne2;
  const Uint128 u = a.FromUnits(u_negative ? kOne2 - z2 : z2 - kOne2, 111);
  const Uint128 log2_z =
      a.Multiply(a.Multiply(u, series::Log1pOverArgument(a, u, u_negative)), a.OneOverLn2());
  // log2 m lies in [0, 1): the tables' part (the second entry may be negative, and the sum
  // wraps back modulo 2^128) is above 2^-7 and larger than |log2 z2|, or 0.
  const Uint128 table_part =
      tables::kMinusLog2Reciprocals[i] + tables::kMinusLog2SecondReciprocals[j];
  const Uint128 log2_m = u_negative ? table_part - log2_z : table_part + log2_z;

  Approximation t = ResultWithin(a, y.exponent);
  t.multiplier = y.significand;
  const bool e_negative = e < 0;
  t.negative = y.negative != e_negative;
  Uint128 magnitude = log2_m;
  if (!e_negative) {
    t.integer = static_cast<std::uint64_t>(e);
  } else {
    t.integer = static_cast<std::uint64_t>(-e - 1);
    magnitude = a.One() - log2_m;
  }
  return a.RoundIfCertain(magnitude, t);
}

}  // namespace

ProductWithLog2 YLog2X(Extended y, Extended x, FirstAttempt first) {
  const ExactValue yv = Normalise(y);
  const ExactValue xv = Normalise(x);
  if (xv.significand == Extended::kLeadingBit) {
    // |x| is a power of two: log2|x| is the integer e, and y * e one rounded product.
    const Extended e = Extended::FromInteger(xv.exponent + 63);
    if (e.is_zero()) return {false, Extended::FromFields(y.negative(), 0, 0)};
    const ExactValue ev = Normalise(e);
    const Rounded r = RoundToFormat({yv.negative != ev.negative, yv.exponent + ev.exponent,
                                     Multiply64(yv.significand, ev.significand), false},
                                    kExtendedFormat);
    if (r.overflow) return {true, Extended::FromFields(r.negative, 0, 0)};
    return {false, FromRounded(r)};
  }
  const Rounded r = RoundedWithCertainty(
      first == FirstAttempt::kFixedPoint128,
      [&] { return AttemptWithTable(FixedPoint128{}, yv, xv); },
      [&](const WideFixedPoint& wide) { return Attempt(wide, yv, xv); });
  if (r.overflow) return {true, Extended::FromFields(r.negative, 0, 0)};
  return {false, FromRounded(r)};
}

}  // namespace vardeln::runtime
