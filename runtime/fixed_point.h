// The two fixed-point arithmetics that Power's and Sine's transcendental steps are evaluated
// in: FixedPoint128, 126 fraction bits in one 128-bit integer (the fast first attempt), and
// WideFixedPoint, 64n - 2 fraction bits in n limbs (each wider attempt after it). Both hold
// unsigned values below 4 and truncate every product and quotient, so each operation is off
// by a few units of the last place (ulps) at most: less than one in the wide arithmetic, up
// to 7 in the 128-bit one. Both meet FixedPointArithmetic (fixed_point_arithmetic.h), so the
// series of series.h and the steps are written once for both.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/correct_rounding.h"
#include "runtime/fixed_point_arithmetic.h"
#include "runtime/limbs.h"
#include "runtime/uint128.h"

namespace vardeln::runtime {

namespace fixed_point_tables {

inline constexpr int kSize = 48;

// floor(2^126 / (2k + 1)).
inline constexpr std::array<Uint128, kSize> kOddReciprocals = [] {
  std::array<Uint128, kSize> table{};
  for (int k = 0; k < kSize; ++k)
    table[static_cast<std::size_t>(k)] = (Uint128{1} << 126) / static_cast<unsigned>(2 * k + 1);
  return table;
}();

// floor(2^126 / (2k + 2)).
inline constexpr std::array<Uint128, kSize> kEvenReciprocals = [] {
  std::array<Uint128, kSize> table{};
  for (int k = 0; k < kSize; ++k)
    table[static_cast<std::size_t>(k)] = (Uint128{1} << 126) / static_cast<unsigned>(2 * k + 2);
  return table;
}();

// floor(2^126 / k!): dividing the floor again by k gives the floor of the exact quotient.
inline constexpr std::array<Uint128, kSize> kInverseFactorials = [] {
  std::array<Uint128, kSize> table{};
  Uint128 value = Uint128{1} << 126;
  for (int k = 0; k < kSize; ++k) {
    if (k > 1) value /= static_cast<unsigned>(k);
    table[static_cast<std::size_t>(k)] = value;
  }
  return table;
}();

}  // namespace fixed_point_tables

class FixedPoint128 {
 public:
  using Value = Uint128;
  static constexpr int kFractionBits = 126;

  int fraction_bits() const { return kFractionBits; }
  Value One() const { return Uint128{1} << kFractionBits; }
  // m * 2^-64, exact.
  Value FromFraction64(std::uint64_t m) const { return static_cast<Uint128>(m) << 62; }
  // units * 2^-scale, exact; scale at most 126, the value below 4.
  Value FromUnits(Uint128 units, int scale) const { return units << (kFractionBits - scale); }
  Value Add(Value a, Value b) const { return a + b; }
  Value Subtract(Value a, Value b) const { return a - b; }
  Value ShiftRight(Value a, int n) const { return n >= 128 ? 0 : a >> n; }
  bool IsZero(Value a) const { return a == 0; }
  // The leading zero bits below the integer part: a < 2^-z.
  int FractionLeadingZeros(Value a) const { return CountLeadingZeros(a) - 2; }

  // Bits 126 and up of the product from three of its four 64-bit partial products; the
  // lowest one and the low halves it would carry into are left out, which puts the result
  // less than 7 ulps low (kStepErrorUlps counts on that).
  Value Multiply(Value a, Value b) const {
    return (Multiply64(High64(a), High64(b)) << 2) + (Multiply64(High64(a), Low64(b)) >> 62) +
           (Multiply64(Low64(a), High64(b)) >> 62);
  }
  Value Divide(Value a, Value b) const;
  Value DivideSmall(Value a, std::uint64_t d) const { return a / d; }

  // 1 / (2k + 1) and 1 / k!, from tables made at compile time.
  Value OddReciprocal(int k) const {
    using fixed_point_tables::kOddReciprocals;
    if (k < fixed_point_tables::kSize) return kOddReciprocals[static_cast<std::size_t>(k)];
    return One() / static_cast<unsigned>(2 * k + 1);
  }
  Value InverseFactorial(int k) const {
    using fixed_point_tables::kInverseFactorials;
    return k < fixed_point_tables::kSize ? kInverseFactorials[static_cast<std::size_t>(k)] : 0;
  }
  // ln 2 and 2 / ln 2, to the last bit (exact bit patterns).
  Value Ln2() const { return Make128(0x2C5C85FDF473DE6AU, 0xF278ECE600FCBDABU); }
  Value TwoOverLn2() const { return Make128(0xB8AA3B295C17F0BBU, 0xBE87FED0691D3E88U); }
  Value OneOverLn2() const { return Make128(0x5C551D94AE0BF85DU, 0xDF43FF68348E9F44U); }
  // 1 / (2k + 2).
  Value EvenReciprocal(int k) const {
    using fixed_point_tables::kEvenReciprocals;
    if (k < fixed_point_tables::kSize) return kEvenReciprocals[static_cast<std::size_t>(k)];
    return One() / static_cast<unsigned>(2 * k + 2);
  }

  // Ziv's test on an approximation whose fraction is a.
  std::optional<Rounded> RoundIfCertain(Value a, const Approximation& approximation) const {
    return runtime::RoundIfCertain(a, approximation);
  }
  // The series stop once the rest is below 2^-(kSeriesBits + 1): about 100 correct bits make a
  // first attempt that needs a wider one only once in some 2^34 roundings, with fewer terms.
  static constexpr int kSeriesBits = 100;
  int series_bits() const { return kSeriesBits; }
  // A step's error bound in ulps: its arithmetic's rounding errors, plus the series' rest
  // (below 2^-(kSeriesBits + 1), times at most 4 on the way to the result).
  std::uint64_t ErrorBound(std::uint64_t arithmetic_ulps) const {
    return arithmetic_ulps + (std::uint64_t{1} << (kFractionBits - kSeriesBits + 1));
  }
};

class WideFixedPoint {
 public:
  using Value = std::vector<std::uint64_t>;

  // n limbs of which 64n - 2 bits are fraction; n at least 3.
  explicit WideFixedPoint(int limbs);

  int fraction_bits() const { return 64 * limbs_ - 2; }
  Value One() const;
  Value FromFraction64(std::uint64_t m) const;
  Value FromUnits(Uint128 units, int scale) const;
  Value Add(Value a, const Value& b) const;
  Value Subtract(Value a, const Value& b) const;
  Value ShiftRight(Value a, int n) const;
  bool IsZero(const Value& a) const;
  int FractionLeadingZeros(const Value& a) const;
  Value Multiply(const Value& a, const Value& b) const;
  Value Divide(const Value& a, const Value& b) const;
  Value DivideSmall(Value a, std::uint64_t d) const;
  Value OddReciprocal(int k) const;
  Value InverseFactorial(int k) const;
  const Value& Ln2() const { return ln2_; }
  const Value& TwoOverLn2() const { return two_over_ln2_; }
  std::optional<Rounded> RoundIfCertain(const Value& a, Approximation approximation) const {
    approximation.fraction = a;
    return runtime::RoundIfCertain(approximation);
  }
  // Series run to the last bit here. ln 2 is summed from a series, so its error grows with
  // the precision; steps scale their bounds by it.
  int series_bits() const { return fraction_bits(); }
  std::uint64_t ErrorBound(std::uint64_t arithmetic_ulps) const {
    return arithmetic_ulps * static_cast<std::uint64_t>(fraction_bits());
  }

 private:
  int limbs_;
  Value ln2_;
  Value two_over_ln2_;
};

static_assert(FixedPointWithEvenReciprocals<FixedPoint128>);
static_assert(FixedPointArithmetic<WideFixedPoint>);

// Ziv's loop: the 128-bit attempt (unless the wide arithmetic is to be checked on its own),
// then the wide arithmetic with 4, 8, 16, ... limbs until an attempt rounds with certainty.
// `narrow` is called with no argument, `wide` with a WideFixedPoint.
template <std::invocable Narrow, std::invocable<const WideFixedPoint&> Wide>
Rounded RoundedWithCertainty(bool narrow_first, Narrow narrow, Wide wide) {
  std::optional<Rounded> rounded;
  if (narrow_first) rounded = narrow();
  for (int limbs = 4; !rounded; limbs *= 2)
    rounded = wide(WideFixedPoint(limbs));
  return *rounded;
}

}  // namespace vardeln::runtime
