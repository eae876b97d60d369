// The x87 floating-point unit as a second reference of the number format, on x86-64 only: its
// control word and the instructions the program's math operations were once built from, and
// the hardware long double converted to and from the format (the same layout).
//
// Each instruction wrapper is a volatile asm statement, so it keeps its place relative to the
// control-word loads around it; Fence pins a value computed in ordinary long double code to
// a point between them.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/extended.h"

#if !defined(__x86_64__) || !(defined(__GNUC__) || defined(__clang__))
#error "tests/reference/x87.h needs x86-64 with GCC or Clang inline assembly."
#endif

namespace vardeln::reference::x87 {

using ControlWord = std::uint16_t;

// Control-word fields.
inline constexpr ControlWord kExceptionMasks = 0x003F;  // invalid, denormal, zero-divide,
                                                        // overflow, underflow, precision
inline constexpr ControlWord kReservedBit = 0x0040;     // reads as 1
inline constexpr ControlWord kPrecisionMask = 0x0300;
inline constexpr ControlWord kPrecision24 = 0x0000;
inline constexpr ControlWord kPrecision53 = 0x0200;
inline constexpr ControlWord kPrecision64 = 0x0300;
inline constexpr ControlWord kRoundingMask = 0x0C00;
inline constexpr ControlWord kRoundToNearest = 0x0000;
inline constexpr ControlWord kRoundDown = 0x0400;
inline constexpr ControlWord kRoundUp = 0x0800;
inline constexpr ControlWord kRoundTowardZero = 0x0C00;

// The program's arithmetic settings: 64-bit significand, round to nearest even, and every
// exception masked, because faults are decided by the program from the results, not by
// hardware traps.
inline constexpr ControlWord kProgramControlWord =
    kExceptionMasks | kReservedBit | kPrecision64 | kRoundToNearest;

// The program's settings with rounding toward minus infinity, for Floor.
inline constexpr ControlWord kRoundDownControlWord =
    (kProgramControlWord & ~kRoundingMask) | kRoundDown;

inline ControlWord CurrentControlWord() {
  ControlWord cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline void LoadControlWord(ControlWord cw) {
  asm volatile("fldcw %0" : : "m"(cw));
}

// Holds the given control word for its lifetime and gives the previous one back at its end
// (also when a fault unwinds through it). Loads nothing when the word is already in place.
class ControlWordScope {
 public:
  explicit ControlWordScope(ControlWord wanted) : saved_(CurrentControlWord()) {
    if (saved_ != wanted) LoadControlWord(wanted);
    changed_ = saved_ != wanted;
  }
  ~ControlWordScope() {
    if (changed_) LoadControlWord(saved_);
  }
  ControlWordScope(const ControlWordScope&) = delete;
  ControlWordScope& operator=(const ControlWordScope&) = delete;

 private:
  ControlWord saved_;
  bool changed_ = false;
};

// Makes v computed at this point of the instruction stream, between the control-word loads.
inline long double Fence(long double v) {
  asm volatile("" : "+t"(v));
  return v;
}

// y * log2(x) as one operation (fyl2x), for x > 0.
inline long double YLog2X(long double y, long double x) {
  long double result;
  asm volatile("fyl2x" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

// x rounded to an integer by the current rounding mode (frndint).
inline long double RoundToInteger(long double x) {
  asm volatile("frndint" : "+t"(x));
  return x;
}

// 2^f - 1 for -1 <= f <= 1 (f2xm1).
inline long double TwoToTheMinusOne(long double f) {
  asm volatile("f2xm1" : "+t"(f));
  return f;
}

// v * 2^n for an integral n (fscale).
inline long double Scale(long double v, long double n) {
  asm volatile("fscale" : "+t"(v) : "u"(n));
  return v;
}

struct Remainder {
  long double value;      // exact, with the sign of the dividend, |value| < |divisor|
  unsigned quotient_low;  // the three lowest bits of the truncated quotient
};

// The exact remainder of a truncating division (fprem, repeated until complete).
inline Remainder PartialRemainder(long double dividend, long double divisor) {
  long double value;
  std::uint16_t status;
  asm volatile(
      "1:\n\t"
      "fprem\n\t"
      "fnstsw %%ax\n\t"
      "testw $0x0400, %%ax\n\t"  // C2: reduction incomplete
      "jnz 1b"
      : "=t"(value), "=a"(status)
      : "0"(dividend), "u"(divisor)
      : "cc");
  // The quotient bits: C0 is bit 2, C3 bit 1, C1 bit 0.
  const unsigned q2 = (status >> 8) & 1U;
  const unsigned q1 = (status >> 14) & 1U;
  const unsigned q0 = (status >> 9) & 1U;
  return {value, (q2 << 2) | (q1 << 1) | q0};
}

struct Ratio {
  long double y;
  long double x;
};

// The tangent of r as a ratio y / x, for |r| < 2^63 (fptan; this unit gives x = 1).
inline Ratio Tangent(long double r) {
  long double one;
  long double tangent;
  asm volatile("fptan" : "=t"(one), "=u"(tangent) : "0"(r));
  return {tangent, one};
}

// The hardware value of the same bits, and back.
inline long double ToLongDouble(runtime::Extended x) {
  long double v = 0;
  const std::uint64_t significand = x.significand();
  const std::uint16_t sign_exponent = x.sign_exponent();
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
  return v;
}

inline runtime::Extended FromLongDouble(long double v) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, &v, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
  return runtime::Extended::FromFields((sign_exponent & 0x8000U) != 0, sign_exponent & 0x7FFFU,
                                       significand);
}

// Power and Sine as the program computed them with these instructions before the format was
// made in software.
inline long double Power(long double x, long double y) {
  const ControlWordScope settings(kProgramControlWord);
  if (y == 0.0L) return 1.0L;
  const long double magnitude_x = x < 0 ? -x : x;
  bool negate = false;
  if (x < 0.0L) {
    const long double magnitude_y = y < 0 ? -y : y;
    negate = (static_cast<std::uint64_t>(magnitude_y) & 1U) != 0;
  }
  const long double t = YLog2X(y, magnitude_x);
  const long double n = RoundToInteger(t);
  const long double f = t - n;
  long double result = TwoToTheMinusOne(f < 0 ? -f : f) + 1.0L;
  if (f < 0.0L) result = 1.0L / result;
  if (n != 0.0L) result = Scale(result, n);
  if (negate) result = -result;
  return Fence(result);
}

inline long double Sine(long double angle) {
  constexpr long double kQuarterPi = 0xC90FDAA22168C235p-64L;
  const ControlWordScope settings(kProgramControlWord);
  const long double magnitude = angle < 0 ? -angle : angle;
  const auto [remainder, octant] = PartialRemainder(magnitude, kQuarterPi);
  const long double r = (octant & 1U) != 0 ? kQuarterPi - remainder : remainder;
  auto [y, x] = Tangent(r);
  if (octant == 1 || octant == 2 || octant == 5 || octant == 6) {
    const long double swap = y;
    y = x;
    x = swap;
  }
  if (octant >= 4) y = -y;
  long double squares = Fence(x * x + y * y);
  long double root;
  asm volatile("fsqrt" : "=t"(root) : "0"(squares));
  const long double sine = Fence(y / root);
  return angle < 0 ? -sine : sine;
}

}  // namespace vardeln::reference::x87
