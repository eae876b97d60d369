// A slow, plainly correct model of the printed number form, to check the fast one against:
// the exact decimal expansion of the single by big-integer arithmetic, then the two roundings
// and the form choice done on the digit string.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vardeln::reference {

// A non-negative integer in base 10^9 limbs, least significant first.
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t value) {
    limbs_.push_back(value % kBase);
    if (value >= kBase) limbs_.push_back(value / kBase);
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  // Multiplies by base^power, one factor that fits 32 bits at a time.
  void MultiplyByPower(std::uint32_t base, int power) {
    while (power > 0) {
      std::uint32_t factor = 1;
      for (; power > 0 && factor <= UINT32_MAX / base; --power)
        factor *= base;
      MultiplyBy(factor);
    }
  }

  // Decimal digits, most significant first, without leading zeros ("0" for zero).
  std::string Digits() const {
    std::string text = std::to_string(limbs_.back());
    text.reserve(text.size() + 9 * (limbs_.size() - 1));
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      char group[9];
      std::uint32_t limb = *it;
      for (int i = 8; i >= 0; --i, limb /= 10)
        group[i] = static_cast<char>('0' + limb % 10);
      text.append(group, 9);
    }
    return text;
  }

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// |value| = 0.D x 10^place, D the digits without leading zeros.
struct DecimalDigits {
  std::string digits;
  int place;
};

// The exact decimal expansion of |value|, for a finite nonzero single.
inline DecimalDigits ExactDigits(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t significand = bits & 0x7FFFFF;
  int power_of_two = biased == 0 ? -149 : biased - 150;
  if (biased != 0) significand |= 0x800000;
  // |value| = significand x 2^power_of_two = significand x 5^-p / 10^-p for p < 0.
  BigInteger integer(significand);
  int decimal_shift = 0;
  if (power_of_two >= 0) {
    integer.MultiplyByPower(2, power_of_two);
  } else {
    integer.MultiplyByPower(5, -power_of_two);
    decimal_shift = power_of_two;
  }
  const std::string digits = integer.Digits();
  return {digits, static_cast<int>(digits.size()) + decimal_shift};
}

inline void StripTrailingZeros(DecimalDigits& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0')
    d.digits.pop_back();
}

// Adds one to the last digit, carrying; a carry out of the first digit gives "1" one place up.
inline void Increment(DecimalDigits& d) {
  for (auto it = d.digits.rbegin(); it != d.digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  d.digits = "1";
  ++d.place;
}

// Rounds to 16 significant digits: more than half a unit up, less down, exactly half to even.
inline DecimalDigits SixteenDigits(float value) {
  DecimalDigits d = ExactDigits(value);
  if (d.digits.size() > 16) {
    const char next = d.digits[16];
    const bool beyond = d.digits.find_first_not_of('0', 17) != std::string::npos;
    const bool odd = (d.digits[15] - '0') % 2 == 1;
    d.digits.resize(16);
    if (next > '5' || (next == '5' && (beyond || odd))) Increment(d);
  }
  StripTrailingZeros(d);
  return d;
}

// Rounds to 7 digits on the 8th: 5 or more rounds up.
inline DecimalDigits SevenDigits(DecimalDigits d) {
  if (d.digits.size() > 7) {
    const bool up = d.digits[7] >= '5';
    d.digits.resize(7);
    if (up) Increment(d);
  }
  StripTrailingZeros(d);
  return d;
}

inline std::string ReferenceFormat(float value) {
  const bool negative = std::signbit(value) && value != 0.0F;
  std::string text = negative ? "-" : " ";
  if (value == 0.0F) return text + "0";

  const DecimalDigits d = SevenDigits(SixteenDigits(value));
  const std::string& digits = d.digits;
  const int n = static_cast<int>(digits.size());
  const int place = d.place;
  if (place - n < -7 || place > 7) {
    text += digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    const int exponent = place - 1;
    std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) magnitude.insert(0, "0");
    return text + "E" + (exponent >= 0 ? "+" : "-") + magnitude;
  }
  if (place <= 0) return text + "." + std::string(-place, '0') + digits;
  if (place < n) return text + digits.substr(0, place) + "." + digits.substr(place);
  return text + digits + std::string(place - n, '0');
}

}  // namespace vardeln::reference
