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
  // The quotient's bit 64 first, so that the division proper has a quotient below 2^64.
  const bool high_bit = x.significand >= y.significand;
  const Uint128 dividend =
      static_cast<Uint128>(high_bit ? x.significand - y.significand : x.significand) << 64;
  const Division64 d = DivideBelow(dividend, y.significand);
  const Uint128 quotient = (static_cast<Uint128>(high_bit ? 1U : 0U) << 64) | d.quotient;
  const Uint128 remainder = static_cast<Uint128>(d.remainder) << 1;
  const bool next_bit = remainder >= y.significand;
  const Uint128 rest = next_bit ? remainder - y.significand : remainder;
  return RoundToExtended(
      {negative, x.exponent - y.exponent - 65, (quotient << 1) | (next_bit ? 1U : 0U), rest != 0});
}

}  // namespace vardeln::runtime
