// 2^g - 1 = e^x - 1 with x = g ln 2 <= 0.347, summed as x times a series in x, so that the
// result stays relative to g however small g is.
#include "runtime/correct_rounding.h"
#include "runtime/fixed_point.h"
#include "runtime/series.h"
#include "runtime/transcendental.h"
#include "runtime/transcendental_tables.h"

namespace vardeln::runtime {
namespace {

template <FixedPointArithmetic A>
std::optional<Rounded> Attempt(const A& a, const ExactValue& g) {
  // g = (significand / 2^64) * 2^(exponent + 64), and exponent + 64 <= -1 since g <= 1/2.
  const int scale = g.exponent + 64;
  const typename A::Value x_scaled = a.Multiply(a.FromFraction64(g.significand), a.Ln2());
  const typename A::Value x = a.ShiftRight(x_scaled, -scale);
  const typename A::Value result = a.Multiply(x_scaled, series::ExpMinusOneOverArgument(a, x));
  return a.RoundIfCertain(result, ResultWithin(a, scale));
}

// The fast path's reduction by a table: g = j/256 + d with d below 1/256, and
//   2^g - 1 = (2^(j/256) - 1) + 2^(j/256) (e^(d ln 2) - 1),
// the series in d ln 2 < 2^-8.5. Below 1/256 the result stays relative to g through the series
// without a table.
std::optional<Rounded> AttemptWithTable(const FixedPoint128& a, const ExactValue& g) {
  const int scale = g.exponent + 64;
  if (scale < -8) return Attempt(a, g);
  const Uint128 g_value = a.FromFraction64(g.significand) >> -scale;  // exact: 62 bits to spare
  const auto j = static_cast<std::size_t>(g_value >> (FixedPoint128::kFractionBits - 8));
  const Uint128 d = g_value - (static_cast<Uint128>(j) << (FixedPoint128::kFractionBits - 8));
  const Uint128 x = a.Multiply(d, a.Ln2());
  const Uint128 power = tables::kPowersOfTwo[j];
  const Uint128 result =
      a.Add(a.Subtract(power, a.One()),
            a.Multiply(power, a.Multiply(x, series::ExpMinusOneOverArgument(a, x))));
  return a.RoundIfCertain(result, ResultWithin(a));
}

}  // namespace

Extended TwoToTheMinusOne(Extended g, FirstAttempt first) {
  if (g.is_zero()) return g;
  const ExactValue gv = Normalise(g);
  return FromRounded(RoundedWithCertainty(
      first == FirstAttempt::kFixedPoint128, [&] { return AttemptWithTable(FixedPoint128{}, gv); },
      [&](const WideFixedPoint& wide) { return Attempt(wide, gv); }));
}

}  // namespace vardeln::runtime
