// The square root: the integer root of the significand widened to 127 or 128 bits, one more
// bit from the remainder, and the remainder as sticky; rounded once.
#include "runtime/extended_round.h"

namespace vardeln::runtime {
namespace {

// floor(sqrt(n)) of a 64-bit n, bit by bit, without a branch on the data.
std::uint64_t IntegerSquareRoot64(std::uint64_t n) {
  std::uint64_t root = 0;
  for (std::uint64_t bit = std::uint64_t{1} << 62; bit != 0; bit >>= 2) {
    const std::uint64_t trial = root + bit;
    const std::uint64_t take = 0 - static_cast<std::uint64_t>(n >= trial);  // all ones or zero
    n -= trial & take;
    root = (root >> 1) + (bit & take);
  }
  return root;
}

// floor(sqrt(n)) for n in [2^126, 2^128): the root of the top half gives 32 bits, one Newton
// step from above doubles them, and at most a step or two of correction makes it exact.
std::uint64_t IntegerSquareRoot(Uint128 n) {
  const std::uint64_t top = IntegerSquareRoot64(High64(n)) + 1;
  std::uint64_t root = top >= (std::uint64_t{1} << 32) ? ~std::uint64_t{0} : top << 32;
  root = static_cast<std::uint64_t>((root + n / root) >> 1);
  while (Multiply64(root, root) > n)
    --root;
  while (root != ~std::uint64_t{0} && Multiply64(root + 1, root + 1) <= n)
    ++root;
  return root;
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
