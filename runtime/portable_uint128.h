// A 128-bit unsigned integer made of two 64-bit halves, for the targets whose compiler has no
// unsigned __int128 (GCC and Clang on 32-bit CPUs such as armhf and i686).
//
// It behaves as the built-in type does: arithmetic modulo 2^128, implicit conversion from any
// integer (a negative one sign-extended), explicit conversion to an integer keeping the low
// bits, shifts by 0 to 127 bits. Division by zero is undefined, as for the built-in. Every
// operation is constexpr, so that tables of 128-bit constants are still made at compile time.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace vardeln::runtime {

namespace portable_uint128_detail {

// The high half of an integer widened to 128 bits: all ones for a negative one.
template <std::integral T>
constexpr std::uint64_t SignFill(T value) {
  if constexpr (std::is_signed_v<T>) {
    return value < 0 ? ~std::uint64_t{0} : 0;
  } else {
    return 0;
  }
}

}  // namespace portable_uint128_detail

class PortableUint128 {
 public:
  constexpr PortableUint128() = default;

  template <std::integral T>
  constexpr PortableUint128(T value)  // NOLINT(google-explicit-constructor): as the built-in
      : high_(portable_uint128_detail::SignFill(value)), low_(static_cast<std::uint64_t>(value)) {}

  static constexpr PortableUint128 FromHalves(std::uint64_t high, std::uint64_t low) {
    PortableUint128 x;
    x.high_ = high;
    x.low_ = low;
    return x;
  }

  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  template <std::integral T>
  explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }
  explicit constexpr operator bool() const { return (high_ | low_) != 0; }

  // The full 128-bit product of two 64-bit halves, from four 32-bit products.
  static constexpr PortableUint128 Product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFU;
    const std::uint64_t a0 = a & kLow32;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & kLow32;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return FromHalves(a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                      (middle << 32) | (p00 & kLow32));
  }

  struct Division;
  // Quotient and remainder, by shift and subtract over the quotient's bits; d is not 0.
  static constexpr Division Divide(PortableUint128 n, PortableUint128 d);

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return FromHalves(a.high_ + b.high_ + (low < a.low_ ? 1U : 0U), low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    return FromHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1U : 0U), a.low_ - b.low_);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a) { return PortableUint128{} - a; }
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
    const PortableUint128 low = Product(a.low_, b.low_);
    return FromHalves(low.high_ + a.low_ * b.high_ + a.high_ * b.low_, low.low_);
  }
  friend constexpr PortableUint128 operator/(PortableUint128 n, PortableUint128 d);
  friend constexpr PortableUint128 operator%(PortableUint128 n, PortableUint128 d);

  friend constexpr PortableUint128 operator<<(PortableUint128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return FromHalves(a.low_ << (shift - 64), 0);
    return FromHalves((a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift);
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return FromHalves(0, a.high_ >> (shift - 64));
    return FromHalves(a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift)));
  }
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
    return FromHalves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return FromHalves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PortableUint128 operator^(PortableUint128 a, PortableUint128 b) {
    return FromHalves(a.high_ ^ b.high_, a.low_ ^ b.low_);
  }
  friend constexpr PortableUint128 operator~(PortableUint128 a) {
    return FromHalves(~a.high_, ~a.low_);
  }

  friend constexpr bool operator==(PortableUint128 a, PortableUint128 b) {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) {
    if (a.high_ != b.high_) return a.high_ <=> b.high_;
    return a.low_ <=> b.low_;
  }

  constexpr PortableUint128& operator+=(PortableUint128 b) { return *this = *this + b; }
  constexpr PortableUint128& operator-=(PortableUint128 b) { return *this = *this - b; }
  constexpr PortableUint128& operator*=(PortableUint128 b) { return *this = *this * b; }
  constexpr PortableUint128& operator/=(PortableUint128 b) { return *this = *this / b; }
  constexpr PortableUint128& operator%=(PortableUint128 b) { return *this = *this % b; }
  constexpr PortableUint128& operator&=(PortableUint128 b) { return *this = *this & b; }
  constexpr PortableUint128& operator|=(PortableUint128 b) { return *this = *this | b; }
  constexpr PortableUint128& operator^=(PortableUint128 b) { return *this = *this ^ b; }
  constexpr PortableUint128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr PortableUint128& operator>>=(int shift) { return *this = *this >> shift; }
  constexpr PortableUint128& operator++() { return *this += 1U; }
  constexpr PortableUint128& operator--() { return *this -= 1U; }

 private:
  constexpr int LeadingZeros() const {
    return high_ != 0 ? std::countl_zero(high_) : 64 + std::countl_zero(low_);
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

struct PortableUint128::Division {
  PortableUint128 quotient;
  PortableUint128 remainder;
};

constexpr PortableUint128::Division PortableUint128::Divide(PortableUint128 n, PortableUint128 d) {
  if (n.high_ == 0 && d.high_ == 0) return {n.low_ / d.low_, n.low_ % d.low_};
  if (d > n) return {0U, n};
  // d shifted up to n's leading bit; one quotient bit per step down.
  const int shift = d.LeadingZeros() - n.LeadingZeros();
  PortableUint128 divisor = d << shift;
  PortableUint128 quotient;
  for (int bit = shift; bit >= 0; --bit) {
    quotient <<= 1;
    if (n >= divisor) {
      n -= divisor;
      quotient |= 1U;
    }
    divisor >>= 1;
  }
  return {quotient, n};
}

constexpr PortableUint128 operator/(PortableUint128 n, PortableUint128 d) {
  return PortableUint128::Divide(n, d).quotient;
}

constexpr PortableUint128 operator%(PortableUint128 n, PortableUint128 d) {
  return PortableUint128::Divide(n, d).remainder;
}

}  // namespace vardeln::runtime
