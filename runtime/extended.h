// The program's numbers: singles, evaluated through a 64-bit-significand intermediate format.
//
// Every program variable and constant is a Single. An expression is evaluated in Extended,
// a binary format made in software, the same bits on every machine: a sign, a 15-bit exponent
// with bias 16383 and a 64-bit significand with an explicit leading bit (the layout of the x87
// double-extended format). Zero and subnormals are kept; there are no infinities and no NaNs.
// Every operation rounds once, to nearest with ties to even; a result becomes a Single again
// only through Store. Faults:
//   nonzero / 0          -> Fault 11 (Division by zero)
//   0 / 0, square root of a negative value -> Fault 6 (Overflow; invalid operations are
//                                             reported so)
//   a result beyond the format's range (2^16384 or more in magnitude) -> Fault 6
//   Store of |x| >= 2^128 - 2^103      -> Fault 6
// Underflow and inexact results are silent.
#pragma once

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>
#include <limits>

#include "runtime/bit_cast.h"
#include "runtime/fault.h"

static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE 754 binary32");

namespace vardeln::runtime {

using Single = float;

class Extended {
 public:
  static constexpr int kExponentBias = 16383;
  // The largest biased exponent; 32767 is left unused, since the format has no infinities.
  static constexpr unsigned kMaxBiasedExponent = 32766;
  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

  constexpr Extended() = default;
  // Load: every single converts exactly.
  constexpr Extended(Single value);  // NOLINT(google-explicit-constructor)

  // A value from its fields. Normal values (biased exponent 1 to 32766) have the leading bit
  // set; zero and subnormals have biased exponent 0 and the leading bit clear.
  static constexpr Extended FromFields(bool negative, unsigned biased_exponent,
                                       std::uint64_t significand) {
    Extended e;
    e.significand_ = significand;
    e.sign_exponent_ = static_cast<std::uint16_t>((negative ? 0x8000U : 0U) | biased_exponent);
    return e;
  }
  // Integers convert exactly: 64 bits fit the significand.
  static Extended FromInteger(std::int64_t value);
  static Extended FromUnsigned(std::uint64_t value);
  // An IEEE 754 double, given by its encoding; exact. Infinities and NaNs are Fault 6.
  static Extended FromDoubleBits(std::uint64_t bits);

  constexpr bool negative() const { return (sign_exponent_ & 0x8000U) != 0; }
  constexpr unsigned biased_exponent() const { return sign_exponent_ & 0x7FFFU; }
  constexpr std::uint64_t significand() const { return significand_; }
  // Bit 15 the sign, bits 0 to 14 the biased exponent, as the x87 stores them.
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr bool is_zero() const { return significand_ == 0; }

  friend inline Extended operator+(Extended a, Extended b);
  friend inline Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a) {
    Extended e = a;
    e.sign_exponent_ ^= 0x8000U;
    return e;
  }

  // Exact comparison; +0 and -0 are equal. The encoding orders like the magnitude.
  friend constexpr bool operator==(Extended a, Extended b) {
    if (a.is_zero() && b.is_zero()) return true;
    return a.significand_ == b.significand_ && a.sign_exponent_ == b.sign_exponent_;
  }
  friend constexpr std::weak_ordering operator<=>(Extended a, Extended b) {
    if (a.is_zero() && b.is_zero()) return std::weak_ordering::equivalent;
    if (a.negative() != b.negative()) {
      return a.negative() ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    std::weak_ordering magnitude = a.biased_exponent() <=> b.biased_exponent();
    if (magnitude == 0) magnitude = a.significand_ <=> b.significand_;
    return a.negative() ? 0 <=> magnitude : magnitude;
  }

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

constexpr Extended::Extended(Single value) {
  const auto bits = BitCast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const unsigned exponent = (bits >> 23) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  if (exponent - 1 < 254) {  // a normal single
    *this = FromFields(negative, exponent - 127 + kExponentBias,
                       (std::uint64_t{fraction} | 0x800000U) << 40);
    return;
  }
  if (exponent == 0xFFU) throw Fault(kOverflow);  // no single of the program is infinite
  if (fraction == 0) {
    *this = FromFields(negative, 0, 0);
    return;
  }
  // A subnormal single, fraction * 2^-149, is a normal value here.
  const int shift = std::countl_zero(fraction) + 32;
  *this = FromFields(negative, static_cast<unsigned>(kExponentBias - 126 - (shift - 40)),
                     std::uint64_t{fraction} << shift);
}

namespace extended_detail {

// Addition of any two values (extended_add.cpp); the common case is inline below.
Extended AddAnyMagnitudes(Extended a, Extended b);
// Store of any value (extended_convert.cpp).
Single StoreAnyMagnitude(Extended value);
[[noreturn]] void ThrowOverflow();

// Two normal values of one sign at most 63 exponents apart, the larger exponent first: the
// sum in two 64-bit halves, rounded at the upper one.
constexpr Extended AddNearMagnitudes(Extended a, Extended b) {
  const unsigned distance = a.biased_exponent() - b.biased_exponent();
  const std::uint64_t aligned = b.significand() >> distance;
  const std::uint64_t low = distance == 0 ? 0 : b.significand() << (64 - distance);
  std::uint64_t high = a.significand() + aligned;
  unsigned exponent = a.biased_exponent();
  if (high < aligned) {
    // A carry out of the top bit: one place down, the carry as the new leading bit; the bit
    // that drops out joins the bits below.
    const std::uint64_t dropped = high & 1U;
    high = (high >> 1) | Extended::kLeadingBit;
    ++exponent;
    if (dropped != 0 || low != 0) {
      const std::uint64_t below = (dropped << 63) | (low >> 1) | (low & 1U);
      if ((below >> 63) != 0 && ((below << 1) != 0 || (high & 1U) != 0) && ++high == 0) {
        high = Extended::kLeadingBit;
        ++exponent;
      }
    }
  } else if (low != 0) {
    if ((low >> 63) != 0 && ((low << 1) != 0 || (high & 1U) != 0) && ++high == 0) {
      high = Extended::kLeadingBit;
      ++exponent;
    }
  }
  if (exponent > Extended::kMaxBiasedExponent) ThrowOverflow();
  return Extended::FromFields(a.negative(), exponent, high);
}

}  // namespace extended_detail

inline Extended operator+(Extended a, Extended b) {
  if (a.negative() == b.negative() && a.biased_exponent() != 0 && b.biased_exponent() != 0) {
    const bool swap =
        a.biased_exponent() < b.biased_exponent() ||
        (a.biased_exponent() == b.biased_exponent() && a.significand() < b.significand());
    const Extended larger = swap ? b : a;
    const Extended smaller = swap ? a : b;
    if (larger.biased_exponent() - smaller.biased_exponent() < 64) {
      return extended_detail::AddNearMagnitudes(larger, smaller);
    }
  }
  return extended_detail::AddAnyMagnitudes(a, b);
}

inline Extended operator-(Extended a, Extended b) {
  return a + -b;
}

// The square root, rounded once. sqrt(-0) is -0.
Extended SquareRoot(Extended x);

enum class IntegralRounding : std::uint8_t { kNearestEven, kDown };

// x rounded to an integer in the format; the sign of a zero result is that of x.
Extended RoundToIntegral(Extended x, IntegralRounding rounding);

// x * 2^n, rounded once (only a result in the subnormal range is inexact).
Extended ScaleByPowerOfTwo(Extended x, int n);

// Store: round to the nearest single (ties to even), or fault with error 6 from
// 2^128 - 2^103 on. Normal singles from normal values inline, the rest in extended_convert.cpp.
inline Single Store(Extended value) {
  constexpr unsigned kSmallestNormal = Extended::kExponentBias - 126;
  constexpr unsigned kLargestNormal = Extended::kExponentBias + 127;
  const unsigned biased = value.biased_exponent();
  if (biased < kSmallestNormal || biased > kLargestNormal) {
    return extended_detail::StoreAnyMagnitude(value);
  }
  if ((value.significand() & ((std::uint64_t{1} << 40) - 1)) == 0) {
    // Exactly a single: nothing to round.
    return BitCast<Single>(static_cast<std::uint32_t>(
        (value.negative() ? 0x80000000U : 0U) | ((biased - Extended::kExponentBias + 127) << 23) |
        ((value.significand() >> 40) & 0x7FFFFFU)));
  }
  // Half a unit less one, plus the kept part's last bit, carries exactly when the bits below
  // the kept 24 are above half, or half with an odd kept part.
  const std::uint64_t significand = value.significand();
  const std::uint64_t rounded =
      significand + ((std::uint64_t{1} << 39) - 1) + ((significand >> 40) & 1U);
  unsigned exponent = biased - Extended::kExponentBias + 127;
  std::uint64_t kept = rounded >> 40;
  if (rounded < significand) {  // up to 2^24: one place higher
    kept = std::uint64_t{1} << 23;
    ++exponent;
  }
  if (exponent > 254) extended_detail::ThrowOverflow();
  return BitCast<Single>(static_cast<std::uint32_t>((value.negative() ? 0x80000000U : 0U) |
                                                    (exponent << 23) | (kept & 0x7FFFFFU)));
}

// Store(Extended(a) + Extended(b)) of two singles, as the program's loop counters form it.
// The sum of two singles is exact in the format whenever they lie within 40 binary places of
// each other, and otherwise the smaller lies below half a unit in the last place of the
// larger; either way the stored result is the single nearest the exact sum, ties to even,
// subnormals kept. That is IEEE 754 single addition, to the bit, on every machine the program
// builds for (singles evaluated as singles, no flush to zero), so the processor's own adds
// them. A sum that rounds beyond the largest single is Fault 6, as Store's.
inline Single StoredSum(Single a, Single b) {
  static_assert(FLT_EVAL_METHOD == 0, "single arithmetic must round to single");
  const Single sum = a + b;
  if ((BitCast<std::uint32_t>(sum) & 0x7F800000U) == 0x7F800000U) {
    extended_detail::ThrowOverflow();
  }
  return sum;
}

// The nearest double (ties to even, subnormal doubles included), as its IEEE 754 encoding.
// A value that rounds beyond the largest double is Fault 6.
std::uint64_t DoubleBits(Extended value);

}  // namespace vardeln::runtime
