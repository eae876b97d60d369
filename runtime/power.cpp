#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/math_functions.h"
#include "runtime/x87.h"

namespace vardeln::runtime {
namespace {

// A base below the smallest normal single counts as zero: its square rounds to 0 as a single.
constexpr long double kSmallestNormal = std::numeric_limits<Single>::min();

// Beyond this |t| the result is far outside the intermediate range either way.
constexpr long double kExponentLimit = 32767.5L;

}  // namespace

Extended Power(Extended base, Extended exponent) {
  const x87::ControlWordScope settings(x87::kProgramControlWord);
  const long double x = base.raw();
  const long double y = exponent.raw();

  if (y == 0.0L) return Extended(1.0F);
  if (std::fabs(x) < kSmallestNormal) {
    if (y > 0.0L) return Extended(0.0F);
    throw Fault(kIllegalFunctionCall);
  }
  bool negate = false;
  if (x < 0.0L) {
    // Integral when rounding changes nothing (every bit of weight below 1 is zero).
    if (x87::RoundToInteger(y) != y) throw Fault(kIllegalFunctionCall);
    const long double magnitude = std::fabs(y);
    if (magnitude >= 0x1p64L) throw Fault(kIllegalFunctionCall);
    negate = (static_cast<std::uint64_t>(magnitude) & 1U) != 0;
  }

  const long double t = x87::YLog2X(y, std::fabs(x));
  if (!(std::fabs(t) < kExponentLimit)) {
    if (t < 0.0L) return Extended(0.0F);
    throw Fault(kOverflow);
  }
  const long double n = x87::RoundToInteger(t);
  const long double f = t - n;
  long double result = x87::TwoToTheMinusOne(std::fabs(f)) + 1.0L;
  if (f < 0.0L) result = 1.0L / result;
  if (n != 0.0L) result = x87::Scale(result, n);
  if (negate) result = -result;
  result = x87::Fence(result);
  if (!std::isfinite(result)) throw Fault(kOverflow);
  return Extended::FromRaw(result);
}

}  // namespace vardeln::runtime
