// Division: 65 quotient bits of the normalised significands and the remainder as sticky,
// rounded once. The faults are the program's: a zero divisor is Fault 11, or Fault 6 for 0/0.
#include "runtime/extended_round.h"

namespace vardeln::runtime {

Extended operator/(Extended a, Extended b) {
  if (b.is_zero()) throw Fault(a.is_zero() ? kOverflow : kDivisionByZero);
  const bool negative = a.negative() != b.negative();
  if (a.is_zero()) return Extended::FromFields(negative, 0, 0);

  const ExactValue x = Normalise(a);
  const ExactValue y = Normalise(b);
  // x / y lies in (1/2, 2): the first division gives 64 or 65 bits, one more bit follows
  // from the remainder, and what is left of it is the sticky bit.
  const Uint128 dividend = static_cast<Uint128>(x.significand) << 64;
  const Uint128 quotient = dividend / y.significand;
  // The remainder from the quotient: one division instead of two.
  const Uint128 remainder = (dividend - quotient * y.significand) << 1;
  const bool next_bit = remainder >= y.significand;
  const Uint128 rest = next_bit ? remainder - y.significand : remainder;
  return RoundToExtended(
      {negative, x.exponent - y.exponent - 65, (quotient << 1) | (next_bit ? 1U : 0U), rest != 0});
}

}  // namespace vardeln::runtime
