// The one rounding routine of the number format: an exact binary value, given as a 128-bit
// integer times a power of two with a sticky bit for anything nonzero below it, rounded to
// nearest with ties to even into a binary format of given precision and exponent range.
// Subnormal results are rounded once, at their own last place.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/extended.h"
#include "runtime/uint128.h"

namespace vardeln::runtime {

// significand * 2^exponent, plus less than one unit of the significand's last bit when sticky.
// A zero significand with sticky clear is zero; sticky needs a nonzero significand.
struct Unrounded {
  bool negative = false;
  int exponent = 0;
  Uint128 significand = 0;
  bool sticky = false;
};

struct BinaryFormat {
  int precision;       // significand bits, the leading bit included
  int min_exponent;    // the exponent of the last significand bit of the subnormals
  int limit_exponent;  // every finite value lies below 2^limit_exponent
};

inline constexpr BinaryFormat kExtendedFormat{64, -16445, 16384};
inline constexpr BinaryFormat kDoubleFormat{53, -1074, 1024};
inline constexpr BinaryFormat kSingleFormat{24, -149, 128};

// The rounded value: significand * 2^exponent with a significand below 2^precision, at least
// 2^(precision - 1) unless the exponent is min_exponent (a subnormal or zero). overflow: the
// rounded magnitude reaches 2^limit_exponent.
struct Rounded {
  bool negative;
  int exponent;
  std::uint64_t significand;
  bool overflow;
};

Rounded RoundToFormat(const Unrounded& value, BinaryFormat format);

// A value already rounded into the intermediate format (RoundToFormat with kExtendedFormat),
// as the format's encoding.
inline Extended FromRounded(const Rounded& r) {
  if (r.overflow) throw Fault(kOverflow);
  if ((r.significand & Extended::kLeadingBit) == 0)
    return Extended::FromFields(r.negative, 0, r.significand);
  return Extended::FromFields(
      r.negative, static_cast<unsigned>(r.exponent + Extended::kExponentBias + 63), r.significand);
}

// Rounded into the intermediate format; beyond its range is Fault 6. A normal result, the
// common case, is rounded here at the 64th bit of the normalised significand; subnormal and
// overflowing ones take RoundToFormat.
inline Extended RoundToExtended(const Unrounded& value) {
  if (value.significand != 0) {
    const int leading_zeros = CountLeadingZeros(value.significand);
    const Uint128 significand = value.significand << leading_zeros;
    const int last = value.exponent - leading_zeros + 64;
    if (last > kExtendedFormat.min_exponent && last + 64 < kExtendedFormat.limit_exponent) {
      std::uint64_t kept = High64(significand);
      const std::uint64_t below = Low64(significand);
      const bool round_bit = (below >> 63) != 0;
      const bool rest = value.sticky || (below << 1) != 0;
      int exponent = last;
      if (round_bit && (rest || (kept & 1U) != 0) && ++kept == 0) {
        kept = Extended::kLeadingBit;
        ++exponent;
      }
      return Extended::FromFields(
          value.negative, static_cast<unsigned>(exponent + Extended::kExponentBias + 63), kept);
    }
  }
  return FromRounded(RoundToFormat(value, kExtendedFormat));
}

// The exact value of x as significand * 2^exponent (significand as stored).
struct ExactValue {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

constexpr ExactValue Decompose(Extended x) {
  const int biased = x.biased_exponent() == 0 ? 1 : static_cast<int>(x.biased_exponent());
  return {x.negative(), biased - Extended::kExponentBias - 63, x.significand()};
}

// The same with the significand's leading bit at bit 63; x is not zero.
constexpr ExactValue Normalise(Extended x) {
  ExactValue v = Decompose(x);
  const int shift = std::countl_zero(v.significand);
  v.significand <<= shift;
  v.exponent -= shift;
  return v;
}

}  // namespace vardeln::runtime
