// Conversions between the intermediate format, integers, doubles and singles. Loads are
// exact; Store and DoubleBits round once, through the rounding routine.

#include "runtime/extended_round.h"

namespace vardeln::runtime {
namespace {

// The encoding of a rounded IEEE 754 value: exponent field width, significand field width.
std::uint64_t Encode(const Rounded& r, int fraction_bits, int exponent_bits, int min_exponent) {
  const std::uint64_t leading = std::uint64_t{1} << fraction_bits;
  // A clear leading bit means a subnormal or zero, whose exponent field is 0; otherwise
  // min_exponent maps to field 1. For 1.0 as a single, 2^23 * 2^-23 gives -23 + 149 + 1 = 127.
  const std::uint64_t biased = (r.significand & leading) != 0
                                   ? static_cast<std::uint64_t>(r.exponent - min_exponent + 1)
                                   : 0;
  return (static_cast<std::uint64_t>(r.negative ? 1 : 0) << (fraction_bits + exponent_bits)) |
         (biased << fraction_bits) | (r.significand & (leading - 1));
}

}  // namespace

Extended Extended::FromUnsigned(std::uint64_t value) {
  return RoundToExtended({false, 0, value, false});
}

Extended Extended::FromInteger(std::int64_t value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic covers the lowest integer, whose magnitude 2^63 does not fit
  // in int64_t.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return RoundToExtended({negative, 0, magnitude, false});
}

Extended Extended::FromDoubleBits(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const auto exponent = static_cast<int>((bits >> 52) & 0x7FFU);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // An all-ones exponent field is an infinity or a NaN; both raise Fault 6.
  if (exponent == 0x7FF) throw Fault(kOverflow);
  if (exponent != 0) {
    // The implied leading bit is made explicit and moved from bit 52 to bit 63, so nothing is
    // rounded.
    return FromFields(negative, static_cast<unsigned>(exponent - 1023 + kExponentBias),
                      (fraction | (std::uint64_t{1} << 52)) << 11);
  }
  // A subnormal has no implied bit and counts units of 2^-1074; a zero fraction keeps its sign.
  if (exponent == 0) return RoundToExtended({negative, -1074, fraction, false});
  return RoundToExtended({negative, exponent - 1075, fraction | (std::uint64_t{1} << 52), false});
}

Single extended_detail::StoreAnyMagnitude(Extended value) {
  const ExactValue v = Decompose(value);
  const Rounded r = RoundToFormat({v.negative, v.exponent, v.significand, false}, kSingleFormat);
  if (r.overflow) throw Fault(kOverflow);
  return BitCast<Single>(static_cast<std::uint32_t>(Encode(r, 23, 8, kSingleFormat.min_exponent)));
}

std::uint64_t DoubleBits(Extended value) {
  // The common case first: a normal double from a normal value, rounded at bit 11 as Store
  // rounds at bit 40.
  const unsigned biased = value.biased_exponent();
  if (biased >= Extended::kExponentBias - 1022 && biased <= Extended::kExponentBias + 1023) {
    const std::uint64_t significand = value.significand();
    // Adding 2^10 - 1 plus the lowest kept bit rounds ties to even: with low bits 0x400, an even
    // value reaches only 0x7FF, while an odd one reaches 0x800 and carries into bit 11.
    const std::uint64_t rounded =
        significand + ((std::uint64_t{1} << 10) - 1) + ((significand >> 11) & 1U);
    std::uint64_t exponent = biased - Extended::kExponentBias + 1023;
    std::uint64_t kept = rounded >> 11;
    // The sum wrapped past 2^64, so the significand rounded up to the next power of two.
    if (rounded < significand) {
      kept = std::uint64_t{1} << 52;
      ++exponent;
    }
    // That carry can lift the largest exponent, 2046, to 2047, which would encode an infinity.
    if (exponent > 2046) throw Fault(kOverflow);
    return (static_cast<std::uint64_t>(value.negative() ? 1 : 0) << 63) | (exponent << 52) |
           (kept & ((std::uint64_t{1} << 52) - 1));
  }
  // What remains is zero, too large, or below the normal doubles, where rounding must happen at
  // the subnormals' fixed last place.
  const ExactValue v = Decompose(value);
  const Rounded r = RoundToFormat({v.negative, v.exponent, v.significand, false}, kDoubleFormat);
  if (r.overflow) throw Fault(kOverflow);
  return Encode(r, 52, 11, kDoubleFormat.min_exponent);
}

}  // namespace vardeln::runtime
