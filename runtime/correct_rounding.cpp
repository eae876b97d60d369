#include "runtime/correct_rounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace vardeln::runtime {
namespace {

// Limbs on the stack for the fast path, on the heap for the wide ones.
class LimbBuffer {
 public:
  explicit LimbBuffer(std::size_t size) : size_(size) {
    if (size > kInline) heap_.resize(size);
  }
  limbs::Limbs span() {
    return size_ > kInline ? limbs::Limbs(heap_) : limbs::Limbs(inline_).first(size_);
  }

 private:
  static constexpr std::size_t kInline = 12;
  std::size_t size_;
  std::array<std::uint64_t, kInline> inline_{};
  std::vector<std::uint64_t> heap_;
};

// value * 2^exponent as the rounding routine's input: its top 128 bits and a sticky bit.
Unrounded TopBits(limbs::ConstLimbs value, bool negative, int exponent) {
  const int length = limbs::BitLength(value);
  if (length == 0) return {negative, exponent, 0, false};
  const int low = std::max(0, length - 128);
  const auto limb = [&](int bit) -> std::uint64_t {  // the 64 bits from bit `bit` up
    const auto index = static_cast<std::size_t>(bit / 64);
    const int offset = bit % 64;
    std::uint64_t v = index < value.size() ? value[index] >> offset : 0;
    if (offset != 0 && index + 1 < value.size()) v |= value[index + 1] << (64 - offset);
    return v;
  };
  const Uint128 top = Make128(limb(low + 64), limb(low));
  bool sticky = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(low / 64); ++i)
    sticky = sticky || value[i] != 0;
  if (low % 64 != 0)
    sticky = sticky || (value[static_cast<std::size_t>(low / 64)] << (64 - low % 64)) != 0;
  return {negative, exponent + low, top, sticky};
}

Rounded RoundEnd(limbs::ConstLimbs value, const Approximation& a) {
  LimbBuffer product(value.size() + 1);
  limbs::Limbs p = product.span();
  std::copy(value.begin(), value.end(), p.begin());
  p[value.size()] = limbs::MultiplySmall(p.first(value.size()), a.multiplier);
  return RoundToFormat(TopBits(p, a.negative, a.exponent), kExtendedFormat);
}

bool Same(const Rounded& a, const Rounded& b) {
  if (a.overflow || b.overflow) return a.overflow == b.overflow && a.negative == b.negative;
  return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
}

// (value * multiplier) * 2^exponent for a value of three limbs, as the rounding input.
Rounded RoundEnd128(const std::array<std::uint64_t, 3>& value, const Approximation& a) {
  std::array<std::uint64_t, 4> product{};
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const Uint128 t = Multiply64(value[i], a.multiplier) + carry;
    product[i] = Low64(t);
    carry = High64(t);
  }
  product[3] = carry;
  return RoundToFormat(TopBits(product, a.negative, a.exponent), kExtendedFormat);
}

// What the test on a normal result in 128 bits finds: the rounded value, an interval that holds
// a rounding boundary, or a result that is not a normal value (the general test decides).
struct NormalRounding {
  enum class Outcome : std::uint8_t { kRounded, kUncertain, kNotNormal };
  Outcome outcome;
  Rounded rounded{};
};

// value * 2^exponent within error units of its last bit, value in 128 bits: the rounding is
// certain when the bits below the 64 kept ones lie further than the error from one half,
// the only place where rounding to nearest changes.
NormalRounding RoundNormalIfCertain(Uint128 value, Uint128 error, bool negative, int exponent) {
  using Outcome = NormalRounding::Outcome;
  if (value <= error) return {Outcome::kUncertain};
  const int leading_zeros = CountLeadingZeros(value);
  if (leading_zeros >= 48) return {Outcome::kNotNormal};
  const Uint128 normalised = value << leading_zeros;
  const Uint128 scaled_error = error << leading_zeros;
  const Uint128 below = Low64(normalised);
  constexpr Uint128 kHalf = Uint128{1} << 63;
  std::uint64_t kept = High64(normalised);
  bool up = below > kHalf;
  if (scaled_error == 0 && below == kHalf) {
    up = (kept & 1U) != 0;  // an exact value halfway: to even
  } else if ((up ? below - kHalf : kHalf - below) <= scaled_error) {
    return {Outcome::kUncertain};
  }
  int last = exponent - leading_zeros + 64;
  if (up && ++kept == 0) {
    kept = Extended::kLeadingBit;
    ++last;
  }
  if (last <= kExtendedFormat.min_exponent || last + 64 >= kExtendedFormat.limit_exponent) {
    return {Outcome::kNotNormal};
  }
  return {Outcome::kRounded, Rounded{negative, last, kept, false}};
}

}  // namespace

std::optional<Rounded> RoundIfCertain(Uint128 fraction, const Approximation& a) {
  // The integer folded into the 128 bits above the fraction's top bits, the error widened by
  // what falls off; a multiplier that is a power of two (y = 2 in the program's squares) only
  // moves the exponent.
  if ((a.multiplier & (a.multiplier - 1)) == 0) {
    const int integer_bits = std::bit_width(a.integer);
    const Uint128 value =
        (static_cast<Uint128>(a.integer) << (126 - integer_bits)) | (fraction >> integer_bits);
    const Uint128 error =
        (static_cast<Uint128>(a.error) >> integer_bits) + (integer_bits != 0 ? 2U : 0U);
    const int exponent = a.exponent + integer_bits + std::countr_zero(a.multiplier);
    const NormalRounding normal = RoundNormalIfCertain(value, error, a.negative, exponent);
    if (normal.outcome == NormalRounding::Outcome::kRounded) return normal.rounded;
    if (normal.outcome == NormalRounding::Outcome::kUncertain) return std::nullopt;
  }
  // integer * 2^126 + fraction in three limbs, then the ends of the interval.
  const Uint128 middle =
      static_cast<Uint128>(High64(fraction)) + (static_cast<Uint128>(a.integer) << 62);
  const std::array<std::uint64_t, 3> center = {Low64(fraction), Low64(middle), High64(middle)};
  const Uint128 low_part = Make128(center[1], center[0]);
  if (center[2] == 0 && low_part <= a.error) return std::nullopt;  // the interval reaches zero
  std::array<std::uint64_t, 3> low = center;
  std::array<std::uint64_t, 3> high = center;
  const Uint128 below = low_part - a.error;
  low[0] = Low64(below);
  low[1] = High64(below);
  if (below > low_part) --low[2];
  const Uint128 above = low_part + a.error;
  high[0] = Low64(above);
  high[1] = High64(above);
  if (above < low_part) ++high[2];
  const Rounded from_low = RoundEnd128(low, a);
  const Rounded from_high = RoundEnd128(high, a);
  if (!Same(from_low, from_high)) return std::nullopt;
  return from_low;
}

std::optional<Rounded> RoundIfCertain(const Approximation& a) {
  // The central value: the integer placed above the fraction bits.
  const std::size_t size = a.fraction.size() + 2;
  LimbBuffer center_buffer(size);
  LimbBuffer integer_buffer(size);
  limbs::Limbs center = center_buffer.span();
  limbs::Limbs integer = integer_buffer.span();
  std::copy(a.fraction.begin(), a.fraction.end(), center.begin());
  integer[0] = a.integer;
  limbs::ShiftLeft(integer, a.fraction_bits);
  limbs::AddTo(center, integer);

  LimbBuffer low_buffer(size);
  limbs::Limbs low = low_buffer.span();
  std::copy(center.begin(), center.end(), low.begin());
  if (limbs::SubtractSmall(low, a.error)) return std::nullopt;  // the interval reaches zero
  limbs::Limbs high = center;
  limbs::AddSmall(high, a.error);

  const Rounded from_low = RoundEnd(low, a);
  const Rounded from_high = RoundEnd(high, a);
  if (!Same(from_low, from_high)) return std::nullopt;
  return from_low;
}

}  // namespace vardeln::runtime
