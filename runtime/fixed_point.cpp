#include "runtime/fixed_point.h"

#include <algorithm>

namespace vardeln::runtime {
namespace {

constexpr int kTableSize = 48;

// floor(2^126 / (2k + 1)).
constexpr std::array<Uint128, kTableSize> kOddReciprocals = [] {
  std::array<Uint128, kTableSize> table{};
  for (int k = 0; k < kTableSize; ++k)
    table[static_cast<std::size_t>(k)] = (Uint128{1} << 126) / static_cast<unsigned>(2 * k + 1);
  return table;
}();

// floor(2^126 / k!): dividing the floor again by k gives the floor of the exact quotient.
constexpr std::array<Uint128, kTableSize> kInverseFactorials = [] {
  std::array<Uint128, kTableSize> table{};
  Uint128 value = Uint128{1} << 126;
  for (int k = 0; k < kTableSize; ++k) {
    if (k > 1) value /= static_cast<unsigned>(k);
    table[static_cast<std::size_t>(k)] = value;
  }
  return table;
}();

}  // namespace

FixedPoint128::Value FixedPoint128::OddReciprocal(int k) const {
  if (k < kTableSize) return kOddReciprocals[static_cast<std::size_t>(k)];
  return One() / static_cast<unsigned>(2 * k + 1);
}

FixedPoint128::Value FixedPoint128::InverseFactorial(int k) const {
  return k < kTableSize ? kInverseFactorials[static_cast<std::size_t>(k)] : 0;
}

FixedPoint128::Value FixedPoint128::Divide(Value a, Value b) const {
  // (a * 2^126) / b in limbs: a * 2^126 = (a >> 2) * 2^128 + (a << 126).
  const Uint128 low = a << 126;
  const Uint128 high = a >> 2;
  const std::array<std::uint64_t, 4> dividend = {Low64(low), High64(low), Low64(high),
                                                 High64(high)};
  const std::array<std::uint64_t, 2> divisor = {Low64(b), High64(b)};
  const std::size_t divisor_limbs = High64(b) != 0 ? 2 : 1;
  std::array<std::uint64_t, 4> quotient{};
  std::array<std::uint64_t, 2> remainder{};
  std::array<std::uint64_t, 8> scratch{};
  limbs::Divide(dividend, std::span(divisor).first(divisor_limbs),
                std::span(quotient).first(5 - divisor_limbs),
                std::span(remainder).first(divisor_limbs), scratch);
  return Make128(quotient[1], quotient[0]);
}

WideFixedPoint::WideFixedPoint(int limbs) : limbs_(limbs) {
  // ln 2 = 2 atanh(1/3) = 2 * sum of 3^-(2k+1) / (2k + 1)
  Value sum(static_cast<std::size_t>(limbs_), 0);
  Value power = DivideSmall(One(), 3);
  for (int k = 0; !IsZero(power); ++k) {
    sum = Add(sum, DivideSmall(power, static_cast<std::uint64_t>(2 * k + 1)));
    power = DivideSmall(power, 9);
  }
  ln2_ = Add(sum, sum);
  const Value two = Add(One(), One());
  two_over_ln2_ = Divide(two, ln2_);
}

WideFixedPoint::Value WideFixedPoint::One() const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  v.back() = std::uint64_t{1} << 62;
  return v;
}

WideFixedPoint::Value WideFixedPoint::FromFraction64(std::uint64_t m) const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  v[v.size() - 2] = m << 62;
  v.back() = m >> 2;
  return v;
}

WideFixedPoint::Value WideFixedPoint::FromUnits(Uint128 units, int scale) const {
  Value v(static_cast<std::size_t>(limbs_), 0);
  v[0] = Low64(units);
  v[1] = High64(units);
  limbs::ShiftLeft(v, fraction_bits() - scale);
  return v;
}

WideFixedPoint::Value WideFixedPoint::Add(Value a, const Value& b) const {
  limbs::AddTo(a, b);
  return a;
}

WideFixedPoint::Value WideFixedPoint::Subtract(Value a, const Value& b) const {
  limbs::SubtractFrom(a, b);
  return a;
}

WideFixedPoint::Value WideFixedPoint::ShiftRight(Value a, int n) const {
  limbs::ShiftRight(a, std::min(n, 64 * limbs_));
  return a;
}

bool WideFixedPoint::Less(const Value& a, const Value& b) const {
  return limbs::Compare(a, b) < 0;
}

bool WideFixedPoint::IsZero(const Value& a) const {
  return limbs::IsZero(a);
}

int WideFixedPoint::FractionLeadingZeros(const Value& a) const {
  return 64 * limbs_ - limbs::BitLength(a) - 2;
}

WideFixedPoint::Value WideFixedPoint::Multiply(const Value& a, const Value& b) const {
  Value product(2 * a.size(), 0);
  limbs::Multiply(a, b, product);
  limbs::ShiftRight(product, fraction_bits());
  product.resize(static_cast<std::size_t>(limbs_));
  return product;
}

WideFixedPoint::Value WideFixedPoint::Divide(const Value& a, const Value& b) const {
  const auto n = static_cast<std::size_t>(limbs_);
  // a * 2^(64n - 2): a in the upper half of 2n limbs, moved down two bits.
  Value dividend(2 * n, 0);
  std::copy(a.begin(), a.end(), dividend.begin() + static_cast<std::ptrdiff_t>(n));
  limbs::ShiftRight(dividend, 2);
  std::size_t divisor_limbs = n;
  while (divisor_limbs > 1 && b[divisor_limbs - 1] == 0)
    --divisor_limbs;
  Value quotient(2 * n - divisor_limbs + 1, 0);
  Value remainder(divisor_limbs, 0);
  Value scratch(2 * n + 1 + divisor_limbs, 0);
  limbs::Divide(dividend, std::span(b).first(divisor_limbs), quotient, remainder, scratch);
  quotient.resize(n);
  return quotient;
}

WideFixedPoint::Value WideFixedPoint::DivideSmall(Value a, std::uint64_t d) const {
  limbs::DivideSmall(a, d);
  return a;
}

WideFixedPoint::Value WideFixedPoint::OddReciprocal(int k) const {
  return DivideSmall(One(), static_cast<std::uint64_t>(2 * k + 1));
}

WideFixedPoint::Value WideFixedPoint::InverseFactorial(int k) const {
  Value v = One();
  for (int j = 2; j <= k && !IsZero(v); ++j)
    v = DivideSmall(v, static_cast<std::uint64_t>(j));
  return v;
}

}  // namespace vardeln::runtime
