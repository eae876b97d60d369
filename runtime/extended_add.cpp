// Addition and subtraction: the smaller operand aligned to the larger one's last bit, the
// bits shifted out kept as sticky, one rounding.
#include <utility>

#include "runtime/extended_round.h"

namespace vardeln::runtime {
namespace {

// The larger magnitude first; canonical encodings order like their magnitudes.
bool MagnitudeBelow(Extended a, Extended b) {
  if (a.biased_exponent() != b.biased_exponent()) return a.biased_exponent() < b.biased_exponent();
  return a.significand() < b.significand();
}

}  // namespace

// Any two values (the inline operator+ takes the common case itself): zeros, subnormals,
// opposite signs, operands far apart.
Extended extended_detail::AddAnyMagnitudes(Extended a, Extended b) {
  if (b.is_zero()) {
    // x + 0 is x; -0 + -0 is -0, any other sum of zeros +0.
    if (a.is_zero()) return Extended::FromFields(a.negative() && b.negative(), 0, 0);
    return a;
  }
  if (a.is_zero()) return b;
  if (MagnitudeBelow(a, b)) std::swap(a, b);

  const ExactValue x = Decompose(a);
  const ExactValue y = Decompose(b);
  const int distance = x.exponent - y.exponent;
  // 63 bits of room above the larger significand, so that a carry fits in 128 bits and a
  // difference keeps at least 66 significant bits ahead of the sticky bit.
  const Uint128 larger = static_cast<Uint128>(x.significand) << 63;
  const Uint128 smaller_full = static_cast<Uint128>(y.significand) << 63;
  Uint128 smaller = 0;
  bool sticky = false;
  if (distance < 128) {
    smaller = smaller_full >> distance;
    sticky = distance != 0 && (smaller_full & ((Uint128{1} << distance) - 1)) != 0;
  } else {
    sticky = true;
  }

  Unrounded sum{x.negative, x.exponent - 63, 0, sticky};
  if (x.negative == y.negative) {
    sum.significand = larger + smaller;
  } else {
    // larger - (smaller + a fraction of a unit) = (larger - smaller - 1) + (1 - fraction)
    sum.significand = larger - smaller - (sticky ? 1U : 0U);
    if (sum.significand == 0) return Extended::FromFields(false, 0, 0);  // x - x is +0
  }
  return RoundToExtended(sum);
}

namespace extended_detail {

void ThrowOverflow() {
  throw Fault(kOverflow);
}

}  // namespace extended_detail

}  // namespace vardeln::runtime
