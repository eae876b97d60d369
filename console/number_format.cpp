#include "console/number_format.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "runtime/bit_cast.h"
#include "runtime/limbs.h"

namespace vardeln::console {
namespace {

constexpr int kWideDigits = 16;
constexpr int kShownDigits = 7;
constexpr int kLargestFixedPlace = 7;
constexpr int kSmallestFixedPower = -7;
// The exact value of a single has at most 112 significant digits (the smallest subnormals'
// 5^149 times their significand) and at most 39 before the point (2^128).
constexpr int kExactDigits = 128;
constexpr std::size_t kExactLimbs = 7;  // 5^149 x 2^24 < 2^371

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

// The decimal digits of a nonzero unsigned integer in limbs, most significant first; the
// integer is used up.
int DecimalDigits(std::span<std::uint64_t> n, std::array<char, kExactDigits>& out) {
  constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000U;  // 10^19
  constexpr int kChunkDigits = 19;
  std::array<char, kExactDigits> reversed{};
  int count = 0;
  while (!runtime::limbs::IsZero(n)) {
    std::uint64_t chunk = runtime::limbs::DivideSmall(n, kChunk);
    const bool last = runtime::limbs::IsZero(n);
    for (int i = 0; i < kChunkDigits && (!last || chunk != 0); ++i) {
      reversed[static_cast<std::size_t>(count++)] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  std::reverse_copy(reversed.begin(), reversed.begin() + count, out.begin());
  return count;
}

// The exact value rounded to 16 significant digits, a remainder of exactly half a unit to
// even. A single is m x 2^e with m below 2^24: for e >= 0 the integer m x 2^e, for e < 0 the
// integer m x 5^-e with the point -e digits from its right end; both have every digit of the
// value, so the rounding is decided on exact digits.
Digits WideDigits(runtime::Single magnitude) {
  const std::uint32_t bits = runtime::BitCast<std::uint32_t>(magnitude);
  const std::uint32_t biased = (bits >> 23) & 0xFFU;
  const std::uint64_t fraction = bits & 0x7FFFFFU;
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 23);
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;

  std::array<std::uint64_t, kExactLimbs> n{};
  n[0] = m;
  int point_from_right = 0;
  if (e >= 0) {
    runtime::limbs::ShiftLeft(n, e);
  } else {
    for (int i = 0; i < -e; ++i)
      runtime::limbs::MultiplySmall(n, 5);
    point_from_right = -e;
  }
  std::array<char, kExactDigits> exact{};
  const int count = DecimalDigits(n, exact);

  Digits digits{};
  digits.place = count - point_from_right;
  const int kept = std::min(count, kWideDigits);
  std::copy_n(exact.begin(), kept, digits.d.begin());
  std::fill(digits.d.begin() + kept, digits.d.end(), '0');
  digits.count = kWideDigits;
  if (count > kWideDigits) {
    const char next = exact[kWideDigits];
    const bool rest_zero = std::all_of(exact.begin() + kWideDigits + 1, exact.begin() + count,
                                       [](char c) { return c == '0'; });
    const bool odd = (digits.d[kWideDigits - 1] - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (!rest_zero || odd))) {
      int i = kWideDigits - 1;
      for (; i >= 0 && digits.d[i] == '9'; --i)
        digits.d[i] = '0';
      if (i < 0) {
        digits.d[0] = '1';
        ++digits.place;
      } else {
        ++digits.d[i];
      }
    }
  }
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

  Digits digits = WideDigits(std::fabs(value));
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
