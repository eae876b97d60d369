#include "runtime/correct_rounding.h"

#include <algorithm>
#include <array>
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

}  // namespace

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
