// What the transcendental steps and their series (series.h) ask of a fixed-point arithmetic,
// as a concept that both arithmetics of fixed_point.h meet, and the one error bound the steps
// are proven within.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

#include "runtime/correct_rounding.h"
#include "runtime/uint128.h"

namespace vardeln::runtime {

// Unsigned values below 4 with fraction_bits() bits below the point, every product and
// quotient truncated. Value is the arithmetic's number; the constants and reciprocals are its
// own values, and RoundIfCertain is Ziv's test on a result of it.
template <class A>
concept FixedPointArithmetic = std::copyable<typename A::Value> &&
    requires(const A& a, const typename A::Value& v, std::uint64_t bits, Uint128 units, int n,
             const Approximation& approximation) {
  { a.fraction_bits() } -> std::same_as<int>;
  // The series stop once their rest is below 2^-(series_bits() + 1).
  { a.series_bits() } -> std::same_as<int>;
  { a.One() } -> std::convertible_to<typename A::Value>;
  { a.FromFraction64(bits) } -> std::convertible_to<typename A::Value>;  // bits * 2^-64
  { a.FromUnits(units, n) } -> std::convertible_to<typename A::Value>;   // units * 2^-n
  { a.Add(v, v) } -> std::convertible_to<typename A::Value>;
  { a.Subtract(v, v) } -> std::convertible_to<typename A::Value>;
  { a.ShiftRight(v, n) } -> std::convertible_to<typename A::Value>;
  { a.FractionLeadingZeros(v) } -> std::same_as<int>;  // v < 2^-FractionLeadingZeros(v)
  { a.Multiply(v, v) } -> std::convertible_to<typename A::Value>;
  { a.Divide(v, v) } -> std::convertible_to<typename A::Value>;
  { a.OddReciprocal(n) } -> std::convertible_to<typename A::Value>;     // 1 / (2n + 1)
  { a.InverseFactorial(n) } -> std::convertible_to<typename A::Value>;  // 1 / n!
  { a.Ln2() } -> std::convertible_to<typename A::Value>;
  { a.TwoOverLn2() } -> std::convertible_to<typename A::Value>;
  { a.RoundIfCertain(v, approximation) } -> std::same_as<std::optional<Rounded>>;
  // A step's bound in the ulps of its arithmetic, widened by what the arithmetic adds.
  { a.ErrorBound(bits) } -> std::same_as<std::uint64_t>;
};

// The series of ln(1 + u) also takes the reciprocals 1 / (2n + 2): the 128-bit fast path's.
template <class A>
concept FixedPointWithEvenReciprocals = FixedPointArithmetic<A> && requires(const A& a, int n) {
  { a.EvenReciprocal(n) } -> std::convertible_to<typename A::Value>;
};

// How far a result of any transcendental step (log2_product.cpp, exp2_minus_one.cpp,
// tangent.cpp) may lie from the exact value, in units of the last place (ulps) of its
// arithmetic, before ErrorBound adds what is the arithmetic's own (the series' rest in the
// 128-bit arithmetic; the error of the computed ln 2 and 2 / ln 2 in the wide one).
//
// Each operation of the 128-bit arithmetic is low by less than 7 ulps (Multiply: the dropped
// partial product is below 4, the two truncated ones below 1 each) or less than 1 (Divide,
// ShiftRight, and the tables and constants, all rounded down); Add and Subtract are exact. An
// error d in one factor of a * b adds |b| d; a / b is off by (da + |a / b| db) / |b| + 1.
// Horner's rule over a series in t keeps each sum within 8 / (1 - t), plus the error of t
// times the series' slope, and within 8 a term as t comes near 1. Through each step, with the
// ranges of its arguments:
//
//   y log2|x|, the tables and ln(1 + u), |u| < 2^-14.9    20  (7 for u^2, the two sums 10
//                                                             each, the products 7 each)
//   y log2|x|, s atanh(s) / s, |s| < 0.172                40  (the sum 11, times 2 / ln 2)
//   2^g - 1, the table and e^x - 1, x < 2^-8.5            28
//   2^g - 1, e^x - 1 alone, x < 0.347                     34
//   tan r, the table and sin d, cos d, d < 1/32           57  (numerator and denominator 27
//                                                             each, the denominator >= 0.968)
//   tan r, the series alone, r < 1/64                     30
//   tan r, the series alone, 0.8125 <= r < 1             630  (16 terms of 8 ulps in each
//                                                             sum, divided by cos 1 = 0.54)
//
// Measured against MPFR with the series run to the last bit, on 200,000 random arguments of
// each row: at most 14, 19, 16, 18 and 16 ulps in the first five, 44 in the last two together.
//
// The wide arithmetic's operations are off by less than 1 ulp, so the same bounds hold there
// with room; its ln 2, summed from a series of about F / 3 terms (F fraction bits), is off by less
// than 1.4 F ulps and 2 / ln 2 by less than 6 F, which its ErrorBound (the bound times F) covers.
// 4096 is more than six times the largest bound.
inline constexpr std::uint64_t kStepErrorUlps = 4096;

// What a result of the arithmetic `a` is known to be: the fixed-point value times 2^scale,
// within kStepErrorUlps of its last place, widened by the arithmetic's own bound.
template <FixedPointArithmetic A>
Approximation ResultWithin(const A& a, int scale = 0) {
  Approximation approximation;
  approximation.fraction_bits = a.fraction_bits();
  approximation.error = a.ErrorBound(kStepErrorUlps);
  approximation.exponent = scale - a.fraction_bits();
  return approximation;
}

}  // namespace vardeln::runtime
