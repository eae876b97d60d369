/*
 * Rounds toward minus infinity through the shared RoundToIntegral, holding no state.
 */
#include "runtime/math_functions.h"

namespace vardeln::runtime {

Extended Floor(Extended x) {
  return RoundToIntegral(x, IntegralRounding::kDown);
}

}  // namespace vardeln::runtime
