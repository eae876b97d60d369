#include "console/number_syntax.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace vardeln::console {
namespace {

using runtime::Extended;
using runtime::Single;

constexpr char kBlank = ' ';
constexpr int kKeptDigits = 18;
constexpr int kMaxExponent = 32767;
constexpr std::int64_t kMinPower = -346;
constexpr std::int64_t kMaxPower = 314;
constexpr std::uint64_t kRadixLimit = 0xFFFF'FFFFu;

// 10^0 to 10^17, the factors that pad the kept digits.
constexpr std::array<std::uint64_t, kKeptDigits> kPowersOfTen = [] {
  std::array<std::uint64_t, kKeptDigits> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();

// 10^(2^i) and 10^-(2^i) as the nearest values of the 64-bit-significand format, by their
// bits; every power from -346 to 314 is a product of at most nine of them.
constexpr std::array<Extended, 9> kPositivePowers = {
    Extended::FromFields(false, 0x4002, 0xA000000000000000U),
    Extended::FromFields(false, 0x4005, 0xC800000000000000U),
    Extended::FromFields(false, 0x400C, 0x9C40000000000000U),
    Extended::FromFields(false, 0x4019, 0xBEBC200000000000U),
    Extended::FromFields(false, 0x4034, 0x8E1BC9BF04000000U),
    Extended::FromFields(false, 0x4069, 0x9DC5ADA82B70B59EU),
    Extended::FromFields(false, 0x40D3, 0xC2781F49FFCFA6D5U),
    Extended::FromFields(false, 0x41A8, 0x93BA47C980E98CE0U),
    Extended::FromFields(false, 0x4351, 0xAA7EEBFB9DF9DE8EU),
};
constexpr std::array<Extended, 9> kNegativePowers = {
    Extended::FromFields(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDU),
    Extended::FromFields(false, 0x3FF8, 0xA3D70A3D70A3D70AU),
    Extended::FromFields(false, 0x3FF1, 0xD1B71758E219652CU),
    Extended::FromFields(false, 0x3FE4, 0xABCC77118461CEFDU),
    Extended::FromFields(false, 0x3FC9, 0xE69594BEC44DE15BU),
    Extended::FromFields(false, 0x3F94, 0xCFB11EAD453994BAU),
    Extended::FromFields(false, 0x3F2A, 0xA87FEA27A539E9A5U),
    Extended::FromFields(false, 0x3E55, 0xDDD0467C64BCE4A1U),
    Extended::FromFields(false, 0x3CAC, 0xC0314325637A193AU),
};

// The largest double, (2^53 - 1) * 2^971, and 2^128 - 2^103, the smallest magnitude that
// rounds beyond the largest single.
constexpr Extended kLargestDouble = Extended::FromFields(false, 0x43FE, 0xFFFFFFFFFFFFF800U);
constexpr Extended kSingleOverflowThreshold =
    Extended::FromFields(false, 0x407E, 0xFFFFFF8000000000U);

class Scanner {
 public:
  explicit Scanner(std::string_view line) : line_(line) {}

  bool AtEnd() const { return pos_ == line_.size(); }
  // The next byte, or 0 at the end (no byte of the grammar is 0).
  char Peek() const { return AtEnd() ? '\0' : line_[pos_]; }
  void Advance() { ++pos_; }
  bool Take(char c) {
    if (AtEnd() || line_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  void SkipBlanks() {
    while (!AtEnd() && line_[pos_] == kBlank)
      ++pos_;
  }
  // Skips blanks, then reports the byte that follows.
  char PeekPastBlanks() {
    SkipBlanks();
    return Peek();
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

int DigitValue(char c, int radix) {
  if (c >= '0' && c <= '9') return c - '0' < radix ? c - '0' : -1;
  if (radix != 16) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Single StoreWhole(std::int64_t whole) {
  return runtime::Store(Extended::FromInteger(whole));
}

constexpr NumberResult Refuse(NumberStatus status) {
  return {status, 0.0F};
}

// The type character and the end of the line. `whole` is the whole number that the typed
// digits spell with their sign, when they spell one (digits, no point, no exponent).
NumberResult Finish(Scanner& scan, Single value, bool spells_whole, std::int64_t whole) {
  const char c = scan.Peek();
  if (c == '!' || c == '#') {
    scan.Advance();
  } else if (c == '%' || c == '&') {
    const bool fits = c == '%' ? whole >= std::numeric_limits<std::int16_t>::min() &&
                                     whole <= std::numeric_limits<std::int16_t>::max()
                               : whole >= std::numeric_limits<std::int32_t>::min() &&
                                     whole <= std::numeric_limits<std::int32_t>::max();
    if (!spells_whole || !fits) return Refuse(NumberStatus::kTypeMismatch);
    scan.Advance();
    value = StoreWhole(whole);
  }
  scan.SkipBlanks();
  if (!scan.AtEnd()) return Refuse(NumberStatus::kRefused);
  return {NumberStatus::kAccepted, value};
}

NumberResult ParseRadix(Scanner& scan) {
  int radix = 8;
  if (scan.Peek() == 'H' || scan.Peek() == 'h') {
    radix = 16;
    scan.Advance();
  } else if (scan.Peek() == 'O' || scan.Peek() == 'o') {
    scan.Advance();
  }
  const bool negative = scan.Take('-');
  if (!negative) scan.Take('+');

  std::uint64_t n = 0;
  bool has_digit = false;
  bool overflowed = false;
  for (int d = DigitValue(scan.Peek(), radix); d >= 0; d = DigitValue(scan.Peek(), radix)) {
    scan.Advance();
    has_digit = true;
    n = n * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    if (n > kRadixLimit) {
      n &= kRadixLimit;
      overflowed = true;
      break;
    }
  }

  const auto r = static_cast<std::uint32_t>(negative ? (0u - n) & kRadixLimit : n);
  const bool as_short = (r >> 16) == 0 && (r == 0 || !negative);
  const std::int64_t value = as_short ? static_cast<std::int16_t>(r) : static_cast<std::int32_t>(r);
  const std::int64_t whole =
      negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
  return Finish(scan, StoreWhole(value), has_digit && !overflowed, whole);
}

// The 18-digit integer times 10^power, each product rounded in the 64-bit-significand format.
Extended Scale(std::uint64_t digits, std::int64_t power) {
  Extended x = Extended::FromUnsigned(digits);
  const auto& table = power < 0 ? kNegativePowers : kPositivePowers;
  std::uint64_t magnitude = static_cast<std::uint64_t>(power < 0 ? -power : power);
  for (std::size_t bit = 0; magnitude != 0; ++bit, magnitude >>= 1) {
    if (magnitude & 1) x = x * table[bit];
  }
  return x;
}

NumberResult ParseDecimal(Scanner& scan) {
  bool negative = false;
  if (scan.PeekPastBlanks() == '-' || scan.Peek() == '+') {
    negative = scan.Peek() == '-';
    scan.Advance();
  }

  // The kept digits as an integer, and the power of ten of its last digit.
  std::uint64_t kept = 0;
  int kept_count = 0;
  std::int64_t power = 0;
  bool has_digit = false;
  bool has_point = false;
  for (char c = scan.PeekPastBlanks();; c = scan.PeekPastBlanks()) {
    if (c == '.') {
      if (has_point) break;  // a second point ends the mantissa and stays in the line
      has_point = true;
      scan.Advance();
      continue;
    }
    if (c < '0' || c > '9') break;
    scan.Advance();
    has_digit = true;
    if (kept_count == 0 && c == '0') {
      if (has_point) --power;  // a leading zero after the point
      continue;
    }
    if (kept_count < kKeptDigits) {
      kept = kept * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept_count;
      if (has_point) --power;
      continue;
    }
    if (!has_point) ++power;  // a dropped digit before the point still counts as a place
  }

  bool has_exponent = false;
  int exponent = 0;
  const char letter = scan.PeekPastBlanks();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    has_exponent = true;
    scan.Advance();
    bool exponent_negative = false;
    if (scan.PeekPastBlanks() == '-' || scan.Peek() == '+') {
      exponent_negative = scan.Peek() == '-';
      scan.Advance();
    }
    for (char c = scan.PeekPastBlanks(); c >= '0' && c <= '9'; c = scan.PeekPastBlanks()) {
      scan.Advance();
      exponent = std::min(exponent * 10 + (c - '0'), kMaxExponent);
    }
    if (exponent_negative) exponent = -exponent;
  }
  scan.SkipBlanks();

  Single value = 0.0F;
  if (kept_count != 0) {
    // Padded to an 18-digit integer.
    const std::uint64_t digits =
        kept * kPowersOfTen[static_cast<std::size_t>(kKeptDigits - kept_count)];
    const std::int64_t scale =
        std::clamp(power + exponent - (kKeptDigits - kept_count), kMinPower, kMaxPower);
    const Extended magnitude = Scale(digits, scale);
    if (magnitude >= kLargestDouble) return Refuse(NumberStatus::kOverflow);
    const Extended rounded = Extended::FromDoubleBits(runtime::DoubleBits(magnitude));
    if (rounded >= kSingleOverflowThreshold) return Refuse(NumberStatus::kOverflow);
    value = runtime::Store(rounded);
    if (negative) value = -value;
  }

  // Digits without point or exponent spell a whole number; beyond 18 digits (power > 0) it
  // lies far outside every range a type character allows.
  const bool spells_whole = has_digit && !has_point && !has_exponent && power == 0;
  const std::int64_t whole =
      negative ? -static_cast<std::int64_t>(kept) : static_cast<std::int64_t>(kept);
  return Finish(scan, value, spells_whole, whole);
}

}  // namespace

NumberResult ParseNumber(std::string_view line) {
  Scanner scan(line);
  scan.SkipBlanks();
  if (scan.Take('&')) return ParseRadix(scan);
  return ParseDecimal(scan);
}

}  // namespace vardeln::console
