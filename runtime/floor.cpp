#include "runtime/math_functions.h"
#include "runtime/x87.h"

namespace vardeln::runtime {

Extended Floor(Extended x) {
  const x87::ControlWordScope settings(x87::kRoundDownControlWord);
  return Extended::FromRaw(x87::RoundToInteger(x.raw()));
}

}  // namespace vardeln::runtime
