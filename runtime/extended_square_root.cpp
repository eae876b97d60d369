// The square root: the integer root of the significand widened to 127 or 128 bits, one more
// bit from the remainder, and the remainder as sticky; rounded once.
#include <array>

#include "runtime/extended_round.h"

namespace vardeln::runtime {
namespace {

// Starting roots: for each top byte k (64 to 255) of a 64-bit value t, a 32-bit number at
// least sqrt(t) and within a factor 1 + 2^-7 of it, from the exact root of (k + 1) * 2^56.
constexpr std::array<std::uint32_t, 256> kStartingRoots = [] {
  std::array<std::uint32_t, 256> starts{};
  for (std::uint64_t k = 64; k < 256; ++k) {
    const std::uint64_t top = (k + 1) << 56;  // 2^64 for k = 255
    std::uint64_t root = std::uint64_t{1} << 32;
    if (k != 255) {
      root = 0;
      for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1) {
        if ((root + bit) * (root + bit) <= top) root += bit;
      }
      if (root * root != top) ++root;
    }
    starts[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(root - (root >> 32));
  }
  return starts;
}();

// floor(sqrt(n)) for n in [2^126, 2^128): a starting root from the top byte, two Newton steps on
// the top half (each from above, so each stays above the root and squares its relative error) give
// 32 bits, one step on the whole doubles them, and a step or two of correction makes the result
// exact.
std::uint64_t IntegerSquareRoot(Uint128 n) {
  const std::uint64_t top = High64(n);
  std::uint64_t root = kStartingRoots[static_cast<std::size_t>(top >> 56)];
  root = (root + top / root) >> 1;
  root = (root + top / root) >> 1;
  root = root + 1 >= (std::uint64_t{1} << 32) ? ~std::uint64_t{0} : (root + 1) << 32;
  if (High64(n) < root) {  // otherwise the root is 2^64 - 1 already, within the correction
    const Division64 step = DivideBelow(n, root);
    root = static_cast<std::uint64_t>((static_cast<Uint128>(root) + step.quotient) >> 1);
  }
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
