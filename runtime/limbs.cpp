/*
 * Does schoolbook arithmetic limb by limb, mostly widening to 128 bits so that a carry is simply
 * the high half. AddSmall and SubtractSmall wrap their number as a one-limb span for the general
 * routines, while Divide normalises its operands with ShiftLeft and undoes that on the remainder
 * with ShiftRight. Span lengths are not checked, so the caller must supply the sizes each routine
 * expects.
 */
#include "runtime/limbs.h"

#include <algorithm>
#include <bit>

#include "runtime/uint128.h"

namespace vardeln::runtime::limbs {

bool AddTo(Limbs a, ConstLimbs b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Uint128 sum = static_cast<Uint128>(a[i]) + (i < b.size() ? b[i] : 0) + carry;
    a[i] = Low64(sum);
    carry = High64(sum);
    // Past the end of b only a carry can change a, so without one the higher limbs already hold
    // their result.
    if (i >= b.size() && carry == 0) return false;
  }
  return carry != 0;
}

bool SubtractFrom(Limbs a, ConstLimbs b) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t subtrahend = i < b.size() ? b[i] : 0;
    const std::uint64_t x = a[i];
    const std::uint64_t d = x - subtrahend - borrow;
    // The equal case matters only with a borrow coming in: 5 - 5 - 1 wraps to 2^64 - 1 and must
    // borrow again.
    borrow = (x < subtrahend || (x == subtrahend && borrow != 0)) ? 1 : 0;
    a[i] = d;
    if (i >= b.size() && borrow == 0) return false;
  }
  return borrow != 0;
}

bool AddSmall(Limbs a, std::uint64_t n) {
  const std::uint64_t b[1] = {n};
  return AddTo(a, b);
}

bool SubtractSmall(Limbs a, std::uint64_t n) {
  const std::uint64_t b[1] = {n};
  return SubtractFrom(a, b);
}

void Multiply(ConstLimbs a, ConstLimbs b, Limbs out) {
  // Rows accumulate into out, so it must start at zero and must not overlap a or b.
  std::fill(out.begin(), out.end(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    if (a[i] == 0) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      // This cannot overflow: (2^64 - 1)^2 + 2(2^64 - 1) is exactly 2^128 - 1.
      const Uint128 t = Multiply64(a[i], b[j]) + out[i + j] + carry;
      out[i + j] = Low64(t);
      carry = High64(t);
    }
    out[i + b.size()] = carry;
  }
}

std::uint64_t MultiplySmall(Limbs a, std::uint64_t m) {
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : a) {
    const Uint128 t = Multiply64(limb, m) + carry;
    limb = Low64(t);
    carry = High64(t);
  }
  return carry;
}

std::uint64_t DivideSmall(Limbs a, std::uint64_t d) {
  Uint128 remainder = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    // The remainder stays below d, so the quotient of this step fits one limb; d must not be 0.
    const Uint128 current = (remainder << 64) | a[i];
    a[i] = static_cast<std::uint64_t>(current / d);
    remainder = current % d;
  }
  return static_cast<std::uint64_t>(remainder);
}

bool ShiftRight(Limbs a, int n) {
  const std::size_t whole = static_cast<std::size_t>(n) / 64;
  const int bits = n % 64;
  bool lost = false;
  for (std::size_t i = 0; i < std::min(whole, a.size()); ++i)
    lost = lost || a[i] != 0;
  // With n = 68 this tests the low 4 bits of a[1], after the loop took a[0]. A zero bit count is
  // excluded because shifting by 64 is undefined.
  if (whole < a.size() && bits != 0) lost = lost || (a[whole] << (64 - bits)) != 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t from = i + whole;
    std::uint64_t v = from < a.size() ? a[from] >> bits : 0;
    if (bits != 0 && from + 1 < a.size()) v |= a[from + 1] << (64 - bits);
    a[i] = v;
  }
  return lost;
}

void ShiftLeft(Limbs a, int n) {
  const std::size_t whole = static_cast<std::size_t>(n) / 64;
  const int bits = n % 64;
  // Runs from the top down, since each limb is read from lower ones that must not be overwritten
  // yet.
  for (std::size_t i = a.size(); i-- > 0;) {
    std::uint64_t v = i >= whole ? a[i - whole] << bits : 0;
    if (bits != 0 && i >= whole + 1) v |= a[i - whole - 1] >> (64 - bits);
    a[i] = v;
  }
}

bool IsZero(ConstLimbs a) {
  return std::all_of(a.begin(), a.end(), [](std::uint64_t limb) { return limb == 0; });
}

int BitLength(ConstLimbs a) {
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != 0) return static_cast<int>(i * 64) + 64 - std::countl_zero(a[i]);
  }
  return 0;
}

// Knuth's algorithm D with 64-bit digits: the divisor normalised so that its top bit is set,
// each quotient digit estimated from the top two dividend digits and corrected at most twice.
void Divide(ConstLimbs dividend, ConstLimbs divisor, Limbs quotient, Limbs remainder,
            Limbs scratch) {
  const std::size_t n = divisor.size();
  const std::size_t m = dividend.size() - n;
  const int shift = std::countl_zero(divisor[n - 1]);
  Limbs u = scratch.first(dividend.size() + 1);
  Limbs v = scratch.subspan(dividend.size() + 1, n);
  std::copy(dividend.begin(), dividend.end(), u.begin());
  // The extra top limb catches the bits that normalising shifts out of the dividend.
  u[dividend.size()] = 0;
  std::copy(divisor.begin(), divisor.end(), v.begin());
  ShiftLeft(u, shift);
  ShiftLeft(v, shift);

  const std::uint64_t v1 = v[n - 1];
  const std::uint64_t v2 = n >= 2 ? v[n - 2] : 0;
  for (std::size_t j = m + 1; j-- > 0;) {
    const Uint128 top = Make128(u[j + n], u[j + n - 1]);
    Uint128 q_hat = top / v1;
    Uint128 r_hat = top % v1;
    const std::uint64_t u_next = n >= 2 ? u[j + n - 2] : 0;
    while (High64(q_hat) != 0 || (n >= 2 && q_hat * v2 > ((r_hat << 64) | u_next))) {
      --q_hat;
      r_hat += v1;
      // Once r_hat reaches 2^64 the estimate can no longer be too large by the second-digit test,
      // and r_hat << 64 would lose its top bit.
      if (High64(r_hat) != 0) break;
    }
    // u[j .. j+n] -= q_hat * v
    std::uint64_t borrow = 0;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Uint128 product = Multiply64(Low64(q_hat), v[i]) + carry;
      carry = High64(product);
      const std::uint64_t p = Low64(product);
      const std::uint64_t x = u[i + j];
      u[i + j] = x - p - borrow;
      borrow = (x < p || (x == p && borrow != 0)) ? 1 : 0;
    }
    const std::uint64_t x = u[j + n];
    u[j + n] = x - carry - borrow;
    const bool negative = x < carry || (x == carry && borrow != 0);
    std::uint64_t digit = Low64(q_hat);
    if (negative) {
      // One too many: add the divisor back.
      --digit;
      std::uint64_t c = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const Uint128 sum = static_cast<Uint128>(u[i + j]) + v[i] + c;
        u[i + j] = Low64(sum);
        c = High64(sum);
      }
      // The carry cancels the borrow left by the subtraction, wrapping this limb back to 0.
      u[j + n] += c;
    }
    if (j < quotient.size()) quotient[j] = digit;
  }
  for (std::size_t j = m + 1; j < quotient.size(); ++j)
    quotient[j] = 0;
  std::copy(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n), remainder.begin());
  // The remainder was scaled by 2^shift along with the operands, so this shift drops only zero
  // bits.
  ShiftRight(remainder, shift);
}

}  // namespace vardeln::runtime::limbs
