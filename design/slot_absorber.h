// The slot absorber: parallel slats with slots between them in front of an air cavity. For a
// cavity depth, the slot width at which slats and cavity resonate at a frequency:
//
//   K = frequency^2 * slatThickness * cavityDepth
//   slotWidth = slatWidth * K / (2160^2 - K)
//
// The table runs over ten depths, from a tenth of the available depth up to all of it, built
// by repeated single-precision addition of that tenth (so the tenth sum can pass the limit by
// one unit in the last place and the table then has nine rows). A negative available depth
// runs the mirror image. Each function rounds once, to the returned single; faults throw
// runtime::Fault.
#pragma once

#include "runtime/extended.h"

namespace vardeln::design {

// Power(frequency, 2) * slatThickness * cavityDepth
runtime::Single ResonanceProduct(runtime::Single frequency, runtime::Single slatThickness,
                                 runtime::Single cavityDepth);

// slatWidth * resonanceProduct / (Power(2160, 2) - resonanceProduct)
runtime::Single SlotWidth(runtime::Single slatWidth, runtime::Single resonanceProduct);

// The slot width as shown: Floor(slotWidth * 1000 + 0.5) / 1000, three decimals, halves up.
runtime::Single DisplayedSlotWidth(runtime::Single slotWidth);

// availableDepth / 10: the step of the table and its first depth.
runtime::Single DepthStep(runtime::Single availableDepth);

// The loop's end test, before every pass: with a step of 0 or more, past the limit when the
// depth is above it; with a negative step, when it is below.
bool DepthPastLimit(runtime::Single cavityDepth, runtime::Single depthLimit,
                    runtime::Single depthStep);

// cavityDepth + depthStep, rounded to single.
runtime::Single NextDepth(runtime::Single cavityDepth, runtime::Single depthStep);

}  // namespace vardeln::design
