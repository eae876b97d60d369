// The power series of the transcendental steps, written once for both fixed-point
// arithmetics (fixed_point.h). Each takes the square or the value of a small argument and
// sums just enough terms that the part left out is below 2^-(series_bits + 1); Horner's rule keeps
// every partial sum between 0 and 2, so the rounding errors stay a few ulps.
#pragma once

#include <algorithm>
#include <bit>

#include "runtime/fixed_point_arithmetic.h"

namespace vardeln::runtime::series {

// floor(log2 j), summed up to n, is a lower bound on log2(n!).
inline int FloorLog2(int j) {
  return std::bit_width(static_cast<unsigned>(j)) - 1;
}

// atanh(s) / s = sum of s^2k / (2k + 1), for s2 = s^2 below 1/32.
template <FixedPointArithmetic A>
typename A::Value AtanhOverArgument(const A& a, const typename A::Value& s2) {
  const int zeros = std::max(5, a.FractionLeadingZeros(s2));  // s2 < 2^-zeros
  // The first term left out is below 2^-(zeros * terms); the rest add less than 4 % to it.
  const int terms = (a.series_bits() + 1 + zeros - 1) / zeros;
  typename A::Value sum = a.OddReciprocal(terms - 1);
  for (int k = terms - 2; k >= 0; --k)
    sum = a.Add(a.OddReciprocal(k), a.Multiply(s2, sum));
  return sum;
}

// ln(1 + u) / u = sum of (-u)^k / (k + 1) for u >= 0, and -ln(1 - w) / w = sum of
// w^k / (k + 1) for w = -u > 0, for |u| below 1/64: the even and odd terms as two series in
// u^2 side by side, then even - |u| odd or even + |u| odd.
template <FixedPointWithEvenReciprocals A>
typename A::Value Log1pOverArgument(const A& a, const typename A::Value& magnitude, bool negative) {
  const int zeros = std::max(1, a.FractionLeadingZeros(magnitude));  // |u| < 2^-zeros
  // The first term left out, |u|^n / (n + 1), is below 2^-(zeros n); the rest add at most
  // as much again.
  int terms = (a.series_bits() + 2 + zeros - 1) / zeros;
  if (terms % 2 != 0) ++terms;
  const typename A::Value u2 = a.Multiply(magnitude, magnitude);
  // even: sum of u^2i / (2i + 1), odd: sum of u^2i / (2i + 2), for 2i < terms.
  const int pairs = terms / 2;
  typename A::Value even = a.OddReciprocal(pairs - 1);
  typename A::Value odd = a.EvenReciprocal(pairs - 1);
  for (int i = pairs - 2; i >= 0; --i) {
    even = a.Add(a.OddReciprocal(i), a.Multiply(u2, even));
    odd = a.Add(a.EvenReciprocal(i), a.Multiply(u2, odd));
  }
  const typename A::Value odd_part = a.Multiply(magnitude, odd);
  return negative ? a.Add(even, odd_part) : a.Subtract(even, odd_part);
}

// (e^x - 1) / x = sum of x^k / (k + 1)!, for x below 1/2: its even and odd terms as two
// series in x^2, summed side by side (two independent chains of multiplications run in
// parallel), then even + x * odd.
template <FixedPointArithmetic A>
typename A::Value ExpMinusOneOverArgument(const A& a, const typename A::Value& x) {
  const int zeros = std::max(1, a.FractionLeadingZeros(x));  // x < 2^-zeros
  // Terms k < n; the first left out is below 2^-(zeros n) / (n + 1)!, the rest at most as much.
  int terms = 1;
  int log2_factorial = 1;  // of (terms + 1)!, at least
  while (zeros * terms + log2_factorial < a.series_bits() + 2) {
    ++terms;
    log2_factorial += FloorLog2(terms + 1);
  }
  if (terms % 2 != 0) ++terms;  // as many even as odd terms
  const typename A::Value x2 = a.Multiply(x, x);
  // even: sum of x^2i / (2i + 1)!, odd: sum of x^2i / (2i + 2)!, for 2i < terms.
  typename A::Value even = a.InverseFactorial(terms - 1);
  typename A::Value odd = a.InverseFactorial(terms);
  for (int k = terms - 4; k >= 0; k -= 2) {
    even = a.Add(a.InverseFactorial(k + 1), a.Multiply(x2, even));
    odd = a.Add(a.InverseFactorial(k + 2), a.Multiply(x2, odd));
  }
  return a.Add(even, a.Multiply(x, odd));
}

// sin(r) / r = sum of (-1)^k r^2k / (2k + 1)! and cos(r) = sum of (-1)^k r^2k / (2k)!, for
// r2 = r^2 below 1. An alternating series with falling terms is off by less than the first
// term left out; each inner sum is below the term before it, so no difference goes negative.
// Both at once, their chains of multiplications side by side; as many terms of each as the
// cosine needs (the sine's terms fall faster).
template <FixedPointArithmetic A>
struct SineCosine {
  typename A::Value sine_over_argument;
  typename A::Value cosine;
};

template <FixedPointArithmetic A>
SineCosine<A> SineAndCosine(const A& a, const typename A::Value& r2) {
  const int zeros = std::max(0, a.FractionLeadingZeros(r2));  // r2 < 2^-zeros
  int terms = 1;
  int log2_factorial = FloorLog2(2);  // of (2 terms)!, at least
  while (zeros * terms + log2_factorial < a.series_bits() + 1) {
    ++terms;
    log2_factorial += FloorLog2(2 * terms - 1) + FloorLog2(2 * terms);
  }
  typename A::Value sine = a.InverseFactorial(2 * terms - 1);
  typename A::Value cosine = a.InverseFactorial(2 * terms - 2);
  for (int k = terms - 2; k >= 0; --k) {
    sine = a.Subtract(a.InverseFactorial(2 * k + 1), a.Multiply(r2, sine));
    cosine = a.Subtract(a.InverseFactorial(2 * k), a.Multiply(r2, cosine));
  }
  return {sine, cosine};
}

}  // namespace vardeln::runtime::series
