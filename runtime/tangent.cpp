// tan r = r * (sin r / r) / cos r, both series in r^2, so that the result stays relative to
// r however small r is.
#include "runtime/correct_rounding.h"
#include "runtime/fixed_point.h"
#include "runtime/series.h"
#include "runtime/transcendental.h"

namespace vardeln::runtime {
namespace {

// The bound on the result's error in ulps (times the arithmetic's ErrorScale); the analysis
// gives about 30 for 126 fraction bits.
constexpr std::uint64_t kErrorUlps = 256;

template <class A>
std::optional<Rounded> Attempt(const A& a, const ExactValue& r) {
  // r = (significand / 2^64) * 2^(exponent + 64), and exponent + 64 <= 0 since r < 1.
  const int scale = r.exponent + 64;
  const typename A::Value r_scaled = a.FromFraction64(r.significand);
  const typename A::Value r_value = a.ShiftRight(r_scaled, -scale);
  const typename A::Value r2 = a.Multiply(r_value, r_value);
  const typename A::Value ratio =
      a.Divide(series::SineOverArgument(a, r2), series::Cosine(a, r2));  // tan r / r
  const typename A::Value result = a.Multiply(r_scaled, ratio);
  Approximation approximation;
  approximation.fraction_bits = a.fraction_bits();
  approximation.error = kErrorUlps * a.ErrorScale();
  approximation.exponent = scale - a.fraction_bits();
  return a.RoundIfCertain(result, approximation);
}

}  // namespace

Extended Tangent(Extended r, FirstAttempt first) {
  if (r.is_zero()) return r;
  const ExactValue rv = Normalise(r);
  std::optional<Rounded> t;
  if (first == FirstAttempt::kFixedPoint128) t = Attempt(FixedPoint128{}, rv);
  for (int limbs = 4; !t; limbs *= 2)
    t = Attempt(WideFixedPoint(limbs), rv);
  return RoundToExtended({false, t->exponent, t->significand, false});
}

}  // namespace vardeln::runtime
