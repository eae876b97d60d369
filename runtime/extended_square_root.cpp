// The square root: the integer root of the significand widened to 127 or 128 bits, one more
// bit from the remainder, and the remainder as sticky; rounded once.
#include "runtime/extended_round.h"

namespace vardeln::runtime {
namespace {

// floor(sqrt(n)), bit by bit; n below 2^128, the root below 2^64.
std::uint64_t IntegerSquareRoot(Uint128 n) {
  Uint128 root = 0;
  Uint128 bit = Uint128{1} << 126;
  while (bit > n)
    bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<std::uint64_t>(root);
}

}  // namespace

Extended SquareRoot(Extended x) {
  if (x.is_zero()) return x;
  if (x.negative()) throw Fault(kOverflow);  // an invalid operation

  const ExactValue v = Normalise(x);
  // An even exponent after widening the significand to [2^126, 2^128).
  const int widen = (v.exponent & 1) == 0 ? 64 : 63;
  const Uint128 wide = static_cast<Uint128>(v.significand) << widen;
  const std::uint64_t root = IntegerSquareRoot(wide);
  const Uint128 remainder = wide - Multiply64(root, root);
  // sqrt(wide) >= root + 1/2 exactly when remainder > root; it is never equal to it.
  const bool next_bit = remainder > root;
  return RoundToExtended({false, (v.exponent - widen) / 2 - 1,
                          (static_cast<Uint128>(root) << 1) | (next_bit ? 1U : 0U),
                          remainder != 0});
}

}  // namespace vardeln::runtime
