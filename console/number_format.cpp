#include "console/number_format.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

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

// The limbs of n up to its most significant nonzero one.
std::size_t UsedLimbs(std::span<const std::uint64_t> n) {
  std::size_t used = n.size();
  while (used > 0 && n[used - 1] == 0)
    --used;
  return used;
}

// The decimal digits of a nonzero unsigned integer in limbs, most significant first, at the
// end of `out`; the integer is used up.
std::string_view DecimalDigits(std::span<std::uint64_t> n, std::array<char, kExactDigits>& out) {
  constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000U;  // 10^19
  constexpr int kChunkDigits = 19;
  std::size_t start = out.size();
  for (std::size_t used = UsedLimbs(n); used > 0;) {
    std::uint64_t chunk = runtime::limbs::DivideSmall(n.first(used), kChunk);
    used = UsedLimbs(n.first(used));
    // Below the most significant chunk, every chunk has all 19 digits.
    for (int i = 0; i < kChunkDigits && (used > 0 || chunk != 0); ++i) {
      out[--start] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  }
  return {out.data() + start, out.size() - start};
}

// The largest power of 5 in a limb, and the powers up to it.
constexpr int kLargestLimbPowerOfFive = 27;
constexpr std::array<std::uint64_t, kLargestLimbPowerOfFive + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kLargestLimbPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k)
    powers[k] = powers[k - 1] * 5;
  return powers;
}();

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
    // m x 5^-e, by the largest powers of 5 that a limb holds.
    for (int left = -e; left > 0; left -= kLargestLimbPowerOfFive) {
      const int k = std::min(left, kLargestLimbPowerOfFive);
      runtime::limbs::MultiplySmall(n, kPowersOfFive[static_cast<std::size_t>(k)]);
    }
    point_from_right = -e;
  }
  std::array<char, kExactDigits> buffer;
  const std::string_view exact = DecimalDigits(n, buffer);
  const int count = static_cast<int>(exact.size());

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
