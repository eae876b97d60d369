// Multiplication: the 128-bit product of the significands, rounded once.
#include "runtime/extended_round.h"

namespace vardeln::runtime {

Extended operator*(Extended a, Extended b) {
  // The common case first: normal operands and a normal product, whose 128-bit significand
  // product has its leading bit at bit 127 or 126.
  if (a.biased_exponent() != 0 && b.biased_exponent() != 0) {
    const Uint128 product = Multiply64(a.significand(), b.significand());
    const int top = static_cast<int>(High64(product) >> 63);  // 1: leading bit at 127
    const Uint128 normalised = top != 0 ? product : product << 1;
    const int exponent =
        static_cast<int>(a.biased_exponent() + b.biased_exponent()) - Extended::kExponentBias + top;
    if (exponent >= 1 && exponent <= static_cast<int>(Extended::kMaxBiasedExponent)) {
      std::uint64_t kept = High64(normalised);
      const std::uint64_t below = Low64(normalised);
      int biased = exponent;
      if ((below >> 63) != 0 && ((below << 1) != 0 || (kept & 1U) != 0) && ++kept == 0) {
        kept = Extended::kLeadingBit;
        ++biased;
      }
      if (biased <= static_cast<int>(Extended::kMaxBiasedExponent)) {
        return Extended::FromFields(a.negative() != b.negative(), static_cast<unsigned>(biased),
                                    kept);
      }
    }
  }
  const ExactValue x = Decompose(a);
  const ExactValue y = Decompose(b);
  const bool negative = x.negative != y.negative;
  if (a.is_zero() || b.is_zero()) return Extended::FromFields(negative, 0, 0);
  return RoundToExtended(
      {negative, x.exponent + y.exponent, Multiply64(x.significand, y.significand), false});
}

}  // namespace vardeln::runtime
