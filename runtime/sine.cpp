#include <utility>

#include "runtime/extended_round.h"
#include "runtime/math_functions.h"
#include "runtime/transcendental.h"

namespace vardeln::runtime {
namespace {

// pi/4 with a 64-bit significand: C90FDAA22168C235 times 2^-64, about 1.25e-20 above pi/4.
constexpr std::uint64_t kQuarterPiSignificand = 0xC90FDAA22168C235U;
constexpr Extended kQuarterPi =
    Extended::FromFields(false, Extended::kExponentBias - 1, kQuarterPiSignificand);

constexpr Extended kSmallestNormal = Extended(0x1p-126F);
constexpr Extended kLargestAngle = Extended(0x1p31F);

struct Reduced {
  Extended remainder;  // exact, 0 <= remainder < kQuarterPi
  unsigned octant;     // the three lowest bits of the truncated quotient
};

// The exact remainder of a positive angle by kQuarterPi: both as integers in units of 2^-64.
Reduced Reduce(Extended angle) {
  const ExactValue v = Decompose(angle);
  if (v.exponent < -64) return {angle, 0};  // below 1/2, so below kQuarterPi
  const Uint128 units = static_cast<Uint128>(v.significand) << (v.exponent + 64);
  const Division64 d = DivideBelow(units, kQuarterPiSignificand);  // units < 2^96
  const auto octant = static_cast<unsigned>(d.quotient & 7U);
  const Uint128 remainder = d.remainder;
  return {RoundToExtended({false, -64, remainder, false}), octant};
}

}  // namespace

Extended Sine(Extended x) {
  const Extended magnitude = x.negative() ? -x : x;
  if (magnitude < kSmallestNormal) return x;  // sin x is x to far beyond 64 bits
  if (magnitude > kLargestAngle) throw Fault(kIllegalFunctionCall);

  const auto [remainder, octant] = Reduce(magnitude);
  // In odd octants the angle is measured back from the octant's end.
  const Extended r = (octant & 1U) != 0 ? kQuarterPi - remainder : remainder;
  Extended y = Tangent(r);
  Extended x_part(1.0F);
  // Next to pi/2 and 3pi/2 (octants 1, 2, 5, 6) the sine is the cosine of r.
  if (octant == 1 || octant == 2 || octant == 5 || octant == 6) std::swap(y, x_part);
  if (octant >= 4) y = -y;
  const Extended sine = y / SquareRoot(x_part * x_part + y * y);
  return x.negative() ? -sine : sine;
}

}  // namespace vardeln::runtime
