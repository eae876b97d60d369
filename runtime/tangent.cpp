// tan r = r * (sin r / r) / cos r, both series in r^2, so that the result stays relative to
// r however small r is.
#include "runtime/correct_rounding.h"
#include "runtime/fixed_point.h"
#include "runtime/series.h"
#include "runtime/transcendental.h"
#include "runtime/transcendental_tables.h"

namespace vardeln::runtime {
namespace {

template <FixedPointArithmetic A>
std::optional<Rounded> Attempt(const A& a, const ExactValue& r) {
  // r = (significand / 2^64) * 2^(exponent + 64), and exponent + 64 <= 0 since r < 1.
  const int scale = r.exponent + 64;
  const typename A::Value r_scaled = a.FromFraction64(r.significand);
  const typename A::Value r_value = a.ShiftRight(r_scaled, -scale);
  const typename A::Value r2 = a.Multiply(r_value, r_value);
  const series::SineCosine<A> both = series::SineAndCosine(a, r2);
  const typename A::Value ratio = a.Divide(both.sine_over_argument, both.cosine);  // tan r / r
  const typename A::Value result = a.Multiply(r_scaled, ratio);
  return a.RoundIfCertain(result, ResultWithin(a, scale));
}

// The fast path's reduction by a table: r = i/32 + d with d below 1/32, and
//   tan r = (tan(i/32) cos d + sin d) / (cos d - tan(i/32) sin d),
// sin and cos of d from their series in d^2 < 2^-10. Below 1/32 the result stays relative to r
// through the series without a table.
std::optional<Rounded> AttemptWithTable(const FixedPoint128& a, const ExactValue& r) {
  const int scale = r.exponent + 64;
  if (scale < -5) return Attempt(a, r);
  const Uint128 r_value = a.FromFraction64(r.significand) >> -scale;  // exact: 62 bits to spare
  const auto i = static_cast<std::size_t>(r_value >> (FixedPoint128::kFractionBits - 5));
  if (i >= tables::kTangents.size()) return Attempt(a, r);
  const Uint128 d = r_value - (static_cast<Uint128>(i) << (FixedPoint128::kFractionBits - 5));
  const Uint128 d2 = a.Multiply(d, d);
  const series::SineCosine<FixedPoint128> both = series::SineAndCosine(a, d2);
  const Uint128 sine = a.Multiply(d, both.sine_over_argument);
  const Uint128 cosine = both.cosine;
  const Uint128 tangent = tables::kTangents[i];
  const Uint128 ratio = a.Divide(a.Add(a.Multiply(tangent, cosine), sine),
                                 a.Subtract(cosine, a.Multiply(tangent, sine)));
  return a.RoundIfCertain(ratio, ResultWithin(a));
}

}  // namespace

Extended Tangent(Extended r, FirstAttempt first) {
  if (r.is_zero()) return r;
  const ExactValue rv = Normalise(r);
  return FromRounded(RoundedWithCertainty(
      first == FirstAttempt::kFixedPoint128, [&] { return AttemptWithTable(FixedPoint128{}, rv); },
      [&](const WideFixedPoint& wide) { return Attempt(wide, rv); }));
}

}  // namespace vardeln::runtime
