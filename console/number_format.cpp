#include "console/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vardeln::console {
namespace {

constexpr int kWideDigits = 16;
constexpr int kShownDigits = 7;
constexpr int kLargestFixedPlace = 7;
constexpr int kSmallestFixedPower = -7;

// The digits d1 d2 ... dn (d1 not 0) and P, the value being 0.D x 10^P.
struct Digits {
  std::array<char, kWideDigits> d;
  int count;
  int place;
};

void DropTrailingZeros(Digits& digits) {
  while (digits.count > 1 && digits.d[digits.count - 1] == '0')
    --digits.count;
}

// The exact value rounded to 16 significant digits. The single converts to double without
// loss, and the standard library's conversion with a given precision is exact and rounds a
// remainder of half a unit to even.
Digits WideDigits(double magnitude) {
  // "d.ddddddddddddddde+XX"
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, kWideDigits - 1);
  Digits digits{};
  digits.d[0] = buffer[0];
  std::copy_n(buffer.begin() + 2, kWideDigits - 1, digits.d.begin() + 1);
  digits.count = kWideDigits;

  const char* exponent_text = buffer.data() + kWideDigits + 2;  // after "e"
  const bool exponent_negative = *exponent_text == '-';
  int exponent = 0;
  std::from_chars(exponent_text + 1, result.ptr, exponent);
  digits.place = (exponent_negative ? -exponent : exponent) + 1;
  DropTrailingZeros(digits);
  return digits;
}

// Keeps d1 ... d7, an 8th digit of 5 or more adding one to the 7th.
void RoundToShown(Digits& digits) {
  if (digits.count <= kShownDigits) return;
  const bool up = digits.d[kShownDigits] >= '5';
  digits.count = kShownDigits;
  if (up) {
    int i = kShownDigits - 1;
    for (; i >= 0 && digits.d[i] == '9'; --i)
      digits.d[i] = '0';
    if (i < 0) {
      digits.d[0] = '1';  // all seven were 9: "1", one place higher
      ++digits.place;
    } else {
      ++digits.d[i];
    }
  }
  DropTrailingZeros(digits);
}

}  // namespace

NumberText FormatNumber(runtime::Single value) {
  NumberText text;
  text.Append(std::signbit(value) && value != 0.0F ? '-' : ' ');
  if (value == 0.0F) {
    text.Append('0');
    return text;
  }

  Digits digits = WideDigits(std::fabs(static_cast<double>(value)));
  RoundToShown(digits);
  const int n = digits.count;
  const int place = digits.place;
  const auto append_digits = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      text.Append(digits.d[i]);
  };

  if (place - n < kSmallestFixedPower || place > kLargestFixedPlace) {
    append_digits(0, 1);
    if (n > 1) {
      text.Append('.');
      append_digits(1, n);
    }
    const int exponent = place - 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text.Append('E');
    text.Append(exponent < 0 ? '-' : '+');
    text.Append(static_cast<char>('0' + magnitude / 10));
    text.Append(static_cast<char>('0' + magnitude % 10));
    return text;
  }
  if (place <= 0) {
    text.Append('.');
    for (int i = place; i < 0; ++i)
      text.Append('0');
    append_digits(0, n);
    return text;
  }
  if (place < n) {
    append_digits(0, place);
    text.Append('.');
    append_digits(place, n);
    return text;
  }
  append_digits(0, n);
  for (int i = n; i < place; ++i)
    text.Append('0');
  return text;
}

void PrintNumber(Console& console, runtime::Single value, PrintSeparator separator) {
  const NumberText text = FormatNumber(value);
  const std::string_view number = text.view();
  std::array<char, NumberText::kCapacity + 1> item{};
  std::copy(number.begin(), number.end(), item.begin());
  item[number.size()] = ' ';
  console.PrintText(std::string_view(item.data(), number.size() + 1), separator);
}

}  // namespace vardeln::console
