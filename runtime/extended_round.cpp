#include "runtime/extended_round.h"

namespace vardeln::runtime {

Rounded RoundToFormat(const Unrounded& value, BinaryFormat format) {
  if (value.significand == 0) return {value.negative, format.min_exponent, 0, false};

  // Normalise: the leading bit at bit 127.
  const int leading_zeros = CountLeadingZeros(value.significand);
  const Uint128 significand = value.significand << leading_zeros;
  const int exponent = value.exponent - leading_zeros;

  // The exponent of the result's last bit, and how far the significand moves right to it.
  int last = exponent + 128 - format.precision;
  if (last < format.min_exponent) last = format.min_exponent;
  const int shift = last - exponent;  // at least 128 - precision, so at least 64

  Uint128 kept = 0;
  bool round_bit = false;
  bool rest = value.sticky;
  if (shift < 128) {
    kept = significand >> shift;
    round_bit = ((significand >> (shift - 1)) & 1U) != 0;
    rest = rest || (significand & ((Uint128{1} << (shift - 1)) - 1)) != 0;
  } else if (shift == 128) {
    round_bit = true;  // the leading bit is worth half a unit of the result's last place
    rest = rest || (significand << 1) != 0;
  }
  // Beyond that the whole value lies below half a unit: it rounds to zero.

  if (round_bit && (rest || (kept & 1U) != 0)) ++kept;
  if (kept == Uint128{1} << format.precision) {
    kept >>= 1;
    ++last;
  }
  const bool overflow = kept != 0 && last + format.precision > format.limit_exponent;
  return {value.negative, last, static_cast<std::uint64_t>(kept), overflow};
}

}  // namespace vardeln::runtime
