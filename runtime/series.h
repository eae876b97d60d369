// The power series of the transcendental steps, written once for both fixed-point
// arithmetics (fixed_point.h). Each takes the square or the value of a small argument and
// sums just enough terms that the part left out is below one ulp; Horner's rule keeps every
// partial sum between 0 and 2, so the rounding errors stay a few ulps.
#pragma once

#include <algorithm>
#include <bit>

namespace vardeln::runtime::series {

// floor(log2 j), summed up to n, is a lower bound on log2(n!).
inline int FloorLog2(int j) {
  return std::bit_width(static_cast<unsigned>(j)) - 1;
}

// atanh(s) / s = sum of s^2k / (2k + 1), for s2 = s^2 below 1/32.
template <class A>
typename A::Value AtanhOverArgument(const A& a, const typename A::Value& s2) {
  const int zeros = std::max(5, a.FractionLeadingZeros(s2));  // s2 < 2^-zeros
  // The first term left out is below 2^-(zeros * terms); the rest add less than 4 % to it.
  const int terms = (a.fraction_bits() + 1 + zeros - 1) / zeros;
  typename A::Value sum = a.OddReciprocal(terms - 1);
  for (int k = terms - 2; k >= 0; --k)
    sum = a.Add(a.OddReciprocal(k), a.Multiply(s2, sum));
  return sum;
}

// (e^x - 1) / x = sum of x^k / (k + 1)!, for x below 1/2.
template <class A>
typename A::Value ExpMinusOneOverArgument(const A& a, const typename A::Value& x) {
  const int zeros = std::max(1, a.FractionLeadingZeros(x));  // x < 2^-zeros
  // Terms k < n; the first left out is below 2^-(zeros n) / (n + 1)!, the rest at most as much.
  int terms = 1;
  int log2_factorial = 1;  // of (terms + 1)!, at least
  while (zeros * terms + log2_factorial < a.fraction_bits() + 2) {
    ++terms;
    log2_factorial += FloorLog2(terms + 1);
  }
  typename A::Value sum = a.InverseFactorial(terms);
  for (int k = terms - 2; k >= 0; --k)
    sum = a.Add(a.InverseFactorial(k + 1), a.Multiply(x, sum));
  return sum;
}

// sin(r) / r = sum of (-1)^k r^2k / (2k + 1)! and cos(r) = sum of (-1)^k r^2k / (2k)!, for
// r2 = r^2 below 1. An alternating series with falling terms is off by less than the first
// term left out; each inner sum is below the term before it, so no difference goes negative.
template <class A>
typename A::Value AlternatingSeries(const A& a, const typename A::Value& r2, int offset) {
  const int zeros = std::max(0, a.FractionLeadingZeros(r2));  // r2 < 2^-zeros
  int terms = 1;
  int log2_factorial = FloorLog2(2 + offset);  // of (2 terms + offset)!, at least
  while (zeros * terms + log2_factorial < a.fraction_bits() + 1) {
    ++terms;
    log2_factorial += FloorLog2(2 * terms + offset - 1) + FloorLog2(2 * terms + offset);
  }
  typename A::Value sum = a.InverseFactorial(2 * (terms - 1) + offset);
  for (int k = terms - 2; k >= 0; --k)
    sum = a.Subtract(a.InverseFactorial(2 * k + offset), a.Multiply(r2, sum));
  return sum;
}

template <class A>
typename A::Value SineOverArgument(const A& a, const typename A::Value& r2) {
  return AlternatingSeries(a, r2, 1);
}

template <class A>
typename A::Value Cosine(const A& a, const typename A::Value& r2) {
  return AlternatingSeries(a, r2, 0);
}

}  // namespace vardeln::runtime::series
