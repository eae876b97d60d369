// Ziv's test for the transcendental steps: an approximation with a proven error bound is
// rounded only when both ends of its interval round to the same value of the format;
// otherwise the caller computes it again, wider.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/extended_round.h"
#include "runtime/limbs.h"

namespace vardeln::runtime {

// A value known to lie within error of
//   (integer * 2^fraction_bits + fraction) * multiplier * 2^exponent,
// error counted in units of the fraction's last bit (times multiplier * 2^exponent).
struct Approximation {
  limbs::ConstLimbs fraction;  // low limb first
  std::uint64_t integer = 0;
  int fraction_bits = 0;
  std::uint64_t error = 0;
  std::uint64_t multiplier = 1;
  bool negative = false;
  int exponent = 0;
};

// The value rounded to nearest even in the intermediate format, or nullopt when the interval
// holds a rounding boundary. An overflowing rounding is reported in Rounded::overflow.
std::optional<Rounded> RoundIfCertain(const Approximation& approximation);

// The same for a fraction of at most 126 bits in one 128-bit integer (fraction_bits 126), the
// fast path's case, without a limb loop or a buffer.
std::optional<Rounded> RoundIfCertain(Uint128 fraction, const Approximation& approximation);

}  // namespace vardeln::runtime
