// Multiplication: the 128-bit product of the significands, rounded once.
#include "runtime/extended_round.h"

namespace vardeln::runtime {

Extended operator*(Extended a, Extended b) {
  const ExactValue x = Decompose(a);
  const ExactValue y = Decompose(b);
  const bool negative = x.negative != y.negative;
  if (a.is_zero() || b.is_zero()) return Extended::FromFields(negative, 0, 0);
  return RoundToExtended(
      {negative, x.exponent + y.exponent, Multiply64(x.significand, y.significand), false});
}

}  // namespace vardeln::runtime
