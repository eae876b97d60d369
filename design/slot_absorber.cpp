#include "design/slot_absorber.h"

#include "runtime/math_functions.h"

namespace vardeln::design {

using runtime::Extended;
using runtime::Single;

namespace {
constexpr Single kTwo = 2.0f;
constexpr Single kSoundSpeedFactor = 2160.0f;  // inches per second / (2 pi)
constexpr Single kTen = 10.0f;
constexpr Single kThousand = 1000.0f;
constexpr Single kHalf = 0.5f;
constexpr Single kZero = 0.0f;
}  // namespace

Single ResonanceProduct(Single frequency, Single slatThickness, Single cavityDepth) {
  return runtime::Store(runtime::Power(frequency, kTwo) * slatThickness * cavityDepth);
}

Single SlotWidth(Single slatWidth, Single resonanceProduct) {
  const Extended numerator = Extended(slatWidth) * resonanceProduct;
  const Extended divisor = runtime::Power(kSoundSpeedFactor, kTwo) - resonanceProduct;
  return runtime::Store(numerator / divisor);
}

Single DisplayedSlotWidth(Single slotWidth) {
  const Extended thousandths = runtime::Floor(Extended(slotWidth) * kThousand + kHalf);
  return runtime::Store(thousandths / kThousand);
}

Single DepthStep(Single availableDepth) {
  return runtime::Store(Extended(availableDepth) / kTen);
}

bool DepthPastLimit(Single cavityDepth, Single depthLimit, Single depthStep) {
  if (depthStep >= kZero) return cavityDepth > depthLimit;
  return cavityDepth < depthLimit;
}

Single NextDepth(Single cavityDepth, Single depthStep) {
  return runtime::StoredSum(cavityDepth, depthStep);
}

}  // namespace vardeln::design
