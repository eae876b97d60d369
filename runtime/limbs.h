// Unsigned integers of any length as little-endian arrays of 64-bit limbs: the arithmetic the
// wider fixed-point paths of Power and Sine are built on. Every routine works on spans the
// caller owns and allocates nothing.
#pragma once

#include <cstdint>
#include <span>

namespace vardeln::runtime::limbs {

using Limbs = std::span<std::uint64_t>;
using ConstLimbs = std::span<const std::uint64_t>;

// a += b (b no longer than a); returns the carry out of a.
bool AddTo(Limbs a, ConstLimbs b);
// a -= b (b no longer than a); returns the borrow out of a.
bool SubtractFrom(Limbs a, ConstLimbs b);
// a += n, a -= n for a small n, with carry and borrow out.
bool AddSmall(Limbs a, std::uint64_t n);
bool SubtractSmall(Limbs a, std::uint64_t n);

// out = a * b; out has a.size() + b.size() limbs.
void Multiply(ConstLimbs a, ConstLimbs b, Limbs out);
// a *= m; returns the limb carried out.
std::uint64_t MultiplySmall(Limbs a, std::uint64_t m);
// a /= d; returns the remainder.
std::uint64_t DivideSmall(Limbs a, std::uint64_t d);

// quotient = floor(dividend / divisor), remainder = dividend mod divisor. The divisor's top
// limb is nonzero; quotient has dividend.size() - divisor.size() + 1 limbs, remainder
// divisor.size(). scratch holds dividend.size() + 1 + divisor.size() limbs.
void Divide(ConstLimbs dividend, ConstLimbs divisor, Limbs quotient, Limbs remainder,
            Limbs scratch);

// a >>= n and a <<= n, bits shifted out dropped; ShiftRight returns whether any was nonzero.
bool ShiftRight(Limbs a, int n);
void ShiftLeft(Limbs a, int n);

bool IsZero(ConstLimbs a);
// Bits up to and including the highest set one; 0 for zero.
int BitLength(ConstLimbs a);

}  // namespace vardeln::runtime::limbs
