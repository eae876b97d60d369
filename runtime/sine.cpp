#include <cmath>
#include <limits>
#include <utility>

#include "runtime/math_functions.h"
#include "runtime/x87.h"

namespace vardeln::runtime {
namespace {

// pi/4 with a 64-bit significand: C90FDAA22168C235 times 2^-64, about 1.25e-20 above pi/4.
constexpr long double kQuarterPi = 0xC90FDAA22168C235p-64L;

constexpr long double kSmallestNormal = std::numeric_limits<Single>::min();
constexpr long double kLargestAngle = 0x1p31L;

}  // namespace

Extended Sine(Extended x) {
  const long double angle = x.raw();
  if (std::fabs(angle) < kSmallestNormal) return x;  // sin x is x to far beyond 64 bits
  const long double magnitude = std::fabs(angle);
  if (magnitude > kLargestAngle) throw Fault(kIllegalFunctionCall);

  const x87::ControlWordScope settings(x87::kProgramControlWord);
  const auto [remainder, octant] = x87::PartialRemainder(magnitude, kQuarterPi);
  // In odd octants the angle is measured back from the octant's end.
  const long double r = (octant & 1U) != 0 ? kQuarterPi - remainder : remainder;
  auto [y, x_part] = x87::Tangent(r);
  // Next to pi/2 and 3pi/2 (octants 1, 2, 5, 6) the sine is the cosine of r.
  if (octant == 1 || octant == 2 || octant == 5 || octant == 6) std::swap(y, x_part);
  if (octant >= 4) y = -y;
  long double sine = x87::Fence(y / std::sqrt(x_part * x_part + y * y));
  if (std::signbit(angle)) sine = -sine;
  return Extended::FromRaw(sine);
}

}  // namespace vardeln::runtime
