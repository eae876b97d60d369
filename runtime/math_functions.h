// The math operations of the program's formulas, on intermediate values. Each step of Power
// and Sine is one operation of the format, exactly rounded (transcendental.h), so the results
// are the same bits on every machine. Faults throw runtime::Fault.
#pragma once

#include "runtime/extended.h"

namespace vardeln::runtime {

// base to the power exponent, by logarithms even for integral exponents:
//   exponent 0                                -> 1 (also for a zero base)
//   base 0 or below the smallest normal single -> 0 for exponent > 0, Fault 5 for exponent < 0
//   base < 0, exponent not an integer         -> Fault 5
//   base < 0, integral exponent, |y| >= 2^64  -> Fault 5
//   base < 0, integral exponent               -> |base|^exponent, negated for an odd exponent
// Otherwise t = exponent * log2|base| (one rounding); |t| >= 32767.5 gives 0 (t < 0) or
// Fault 6 (t > 0). n = t rounded to nearest even, f = t - n, and the result is
// (2^|f| - 1) + 1, its reciprocal for f < 0, scaled by 2^n; beyond the intermediate range it
// is Fault 6. Power(-3, 2) is 9 to within a unit of the 64th bit, not necessarily exactly.
Extended Power(Extended base, Extended exponent);

// The sine of an angle in radians. A zero or tiny x (below the smallest normal single) comes
// back unchanged; |x| > 2^31 is Fault 5. |x| is reduced exactly by pi/4 held to 64 bits, so
// the error grows with |x| by about 1.25e-20 per octant; then with Y = tan r and X = 1,
// swapped and signed by the octant, the sine is Y / sqrt(X^2 + Y^2), each operation rounded.
Extended Sine(Extended x);

// The greatest integer not above x: Floor(18.9) is 18, Floor(-2.5) is -3, Floor(-0) is -0.
Extended Floor(Extended x);

}  // namespace vardeln::runtime
