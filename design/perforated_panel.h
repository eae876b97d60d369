// The perforated panel absorber: the cavity depth behind a panel of round holes on a
// lattice at which panel and cavity resonate, as a Helmholtz resonator, at a frequency.
//
//   2160^2 * openArea = frequency^2 * panelThickness * cavityDepth
//   openArea = 0.785 * holeDiameter^2 / (horizontalSpacing * verticalSpacing * sin(angle))
//
// Lengths in inches, the frequency in hertz, the included angle in degrees (times 0.01745 to
// radians). Each function evaluates its formula in the 64-bit-significand intermediate format
// in the order written and rounds once, to the returned single. Faults (a zero divisor, a
// result beyond the largest single) throw runtime::Fault.
#pragma once

#include "runtime/extended.h"

namespace vardeln::design {

// Power(holeDiameter, 2) * 0.785 / ((horizontalSpacing * verticalSpacing)
//   * Sine(0.01745 * includedAngle))
runtime::Single OpenArea(runtime::Single holeDiameter, runtime::Single horizontalSpacing,
                         runtime::Single verticalSpacing, runtime::Single includedAngle);

// Power(2160, 2) * openArea / (Power(frequency, 2) * panelThickness)
runtime::Single CavityDepth(runtime::Single frequency, runtime::Single panelThickness,
                            runtime::Single openArea);

}  // namespace vardeln::design
