// 2^g - 1 = e^x - 1 with x = g ln 2 <= 0.347, summed as x times a series in x, so that the
// result stays relative to g however small g is.
#include "runtime/correct_rounding.h"
#include "runtime/fixed_point.h"
#include "runtime/series.h"
#include "runtime/transcendental.h"

namespace vardeln::runtime {
namespace {

// The bound on the result's error in ulps (times the arithmetic's ErrorScale); the analysis
// gives about 10 for 126 fraction bits.
constexpr std::uint64_t kErrorUlps = 256;

template <class A>
std::optional<Rounded> Attempt(const A& a, const ExactValue& g) {
  // g = (significand / 2^64) * 2^(exponent + 64), and exponent + 64 <= -1 since g <= 1/2.
  const int scale = g.exponent + 64;
  const typename A::Value x_scaled = a.Multiply(a.FromFraction64(g.significand), a.Ln2());
  const typename A::Value x = a.ShiftRight(x_scaled, -scale);
  const typename A::Value result = a.Multiply(x_scaled, series::ExpMinusOneOverArgument(a, x));
  Approximation approximation;
  approximation.fraction_bits = a.fraction_bits();
  approximation.error = kErrorUlps * a.ErrorScale();
  approximation.exponent = scale - a.fraction_bits();
  return a.RoundIfCertain(result, approximation);
}

}  // namespace

Extended TwoToTheMinusOne(Extended g, FirstAttempt first) {
  if (g.is_zero()) return g;
  const ExactValue gv = Normalise(g);
  std::optional<Rounded> r;
  if (first == FirstAttempt::kFixedPoint128) r = Attempt(FixedPoint128{}, gv);
  for (int limbs = 4; !r; limbs *= 2)
    r = Attempt(WideFixedPoint(limbs), gv);
  return RoundToExtended({false, r->exponent, r->significand, false});
}

}  // namespace vardeln::runtime
