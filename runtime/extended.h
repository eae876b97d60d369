// The program's numbers: singles, evaluated through a 64-bit-significand intermediate format.
//
// Every program variable and constant is a Single. An expression is evaluated in Extended,
// the x87 double-extended format (64-bit significand, 15-bit exponent), rounding to nearest
// even after every operation, and becomes a Single again only through Store. Faults are
// decided here, by the program, never by the hardware's sticky flags:
//   nonzero / 0          -> Fault 11 (Division by zero)
//   0 / 0                -> Fault 6 (Overflow; the invalid operation is reported so)
//   a result beyond the format's range -> Fault 6
//   Store of |x| >= 2^128 - 2^103      -> Fault 6
// Underflow and inexact results are silent; subnormals are kept.
#pragma once

#include <cmath>
#include <limits>

#include "runtime/fault.h"

#if !defined(__x86_64__) || !(defined(__GNUC__) || defined(__clang__))
#error "vardeln needs x86-64 with GCC or Clang: its intermediate format is the x87 long double."
#endif
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 double-extended format with a 64-bit significand");
static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE 754 binary32");

namespace vardeln::runtime {

using Single = float;

class Extended {
 public:
  constexpr Extended() = default;
  // Load: every single converts exactly.
  constexpr Extended(Single value) : value_(value) {}  // NOLINT(google-explicit-constructor)

  static constexpr Extended FromRaw(long double value) {
    Extended e;
    e.value_ = value;
    return e;
  }
  constexpr long double raw() const { return value_; }

  friend Extended operator+(Extended a, Extended b) { return Checked(a.value_ + b.value_); }
  friend Extended operator-(Extended a, Extended b) { return Checked(a.value_ - b.value_); }
  friend Extended operator*(Extended a, Extended b) { return Checked(a.value_ * b.value_); }
  friend Extended operator/(Extended a, Extended b) {
    if (b.value_ == 0.0L) throw Fault(a.value_ == 0.0L ? kOverflow : kDivisionByZero);
    return Checked(a.value_ / b.value_);
  }
  friend Extended operator-(Extended a) { return FromRaw(-a.value_); }

 private:
  static Extended Checked(long double result) {
    if (!std::isfinite(result)) throw Fault(kOverflow);
    return FromRaw(result);
  }

  long double value_ = 0.0L;
};

// The smallest magnitude that rounds beyond the largest single: 2^128 - 2^103.
inline constexpr long double kSingleOverflowThreshold = 0x1.ffffffp127L;

// Store: round to the nearest single (ties to even), or fault with error 6.
inline Single Store(Extended value) {
  const long double v = value.raw();
  if (v >= kSingleOverflowThreshold || v <= -kSingleOverflowThreshold) throw Fault(kOverflow);
  return static_cast<Single>(v);
}

}  // namespace vardeln::runtime
