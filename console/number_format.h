// The printed form of a number: a sign position, at most 7 significant digits, no leading
// zero before the point, no trailing zeros, and an exponent form for large and small values.
//
//   0, -0 -> " 0"        -1 -> "-1"          0.5 -> " .5"         -0.001 -> "-.001"
//   100 -> " 100"        9999999 -> " 9999999"          10000000 -> " 1E+07"
//   12345678 -> " 1.234568E+07"        1E-07 -> " .0000001"     1.5E-07 -> " 1.5E-07"
//   1.9999999 -> " 2"    5000000.5 -> " 5000001"        smallest single -> " 1.401298E-45"
//
// The exact value is rounded to 16 significant digits (ties to even), then those digits to 7
// (an 8th digit of 5 or more rounds up). With P the place of the point (value = 0.D x 10^P)
// and e the power of the last kept digit, the exponent form is used when e < -7 or P > 7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "runtime/extended.h"

namespace vardeln::console {

// The text of one number, 2 to 13 bytes, in a fixed buffer.
class NumberText {
 public:
  static constexpr std::size_t kCapacity = 13;

  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  friend NumberText FormatNumber(runtime::Single value);
  void Append(char c) { bytes_[size_++] = c; }

  std::array<char, kCapacity> bytes_{};
  std::uint8_t size_ = 0;
};

// The value must be finite: the arithmetic stops the run before infinity or NaN is made.
NumberText FormatNumber(runtime::Single value);

// FormatNumber(value) plus one space, written as one item, then the separator.
void PrintNumber(Console& console, runtime::Single value, PrintSeparator separator);

}  // namespace vardeln::console
