// The transcendental steps of Power and Sine, each one operation of the format: the exact
// mathematical value rounded to nearest with ties to even. Each is first evaluated in 128-bit
// fixed point with a proven error bound; when that interval holds a rounding boundary (the
// table-maker's dilemma) it is evaluated again with twice as many bits, as often as needed.
// Exact cases are found before: log2 of a power of two, 2^0 - 1 and tan 0.
#pragma once

#include <cstdint>

#include "runtime/extended.h"

namespace vardeln::runtime {

// Where the evaluation starts: the 128-bit fixed point, or (for checking the wider
// arithmetic on its own) straight away with 4 limbs.
enum class FirstAttempt : std::uint8_t { kFixedPoint128, kWide };

struct ProductWithLog2 {
  bool beyond_range;  // the rounded product lies beyond the format (only its sign is kept)
  Extended value;     // otherwise the rounded product
};

// y * log2|x| as one operation, for nonzero x and y.
ProductWithLog2 YLog2X(Extended y, Extended x, FirstAttempt first = FirstAttempt::kFixedPoint128);

// 2^g - 1 for 0 <= g <= 1/2.
Extended TwoToTheMinusOne(Extended g, FirstAttempt first = FirstAttempt::kFixedPoint128);

// tan r for 0 <= r < 1.
Extended Tangent(Extended r, FirstAttempt first = FirstAttempt::kFixedPoint128);

}  // namespace vardeln::runtime
