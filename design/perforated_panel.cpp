#include "design/perforated_panel.h"

#include "runtime/math_functions.h"

namespace vardeln::design {

using runtime::Extended;
using runtime::Single;

namespace {
constexpr Single kTwo = 2.0f;
constexpr Single kHoleAreaFactor = 0.785f;  // pi / 4
constexpr Single kDegreesToRadians = 0.01745f;
constexpr Single kSoundSpeedFactor = 2160.0f;  // inches per second / (2 pi)
}  // namespace

Single OpenArea(Single holeDiameter, Single horizontalSpacing, Single verticalSpacing,
                Single includedAngle) {
  const Extended numerator = runtime::Power(holeDiameter, kTwo) * kHoleAreaFactor;
  const Extended divisor = Extended(horizontalSpacing) * verticalSpacing *
                           runtime::Sine(Extended(kDegreesToRadians) * includedAngle);
  return runtime::Store(numerator / divisor);
}

Single CavityDepth(Single frequency, Single panelThickness, Single openArea) {
  const Extended numerator = runtime::Power(kSoundSpeedFactor, kTwo) * openArea;
  const Extended divisor = runtime::Power(frequency, kTwo) * panelThickness;
  return runtime::Store(numerator / divisor);
}

}  // namespace vardeln::design
