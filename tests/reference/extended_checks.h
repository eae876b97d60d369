// Checks of the number format's operations against MPFR, shared by the fast sample of the
// unit tests and the long run: operand generators for boundary and random values, and one
// check per operation that returns a description of the first disagreement, or nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/extended.h"
#include "runtime/fault.h"
#include "tests/reference/mpfr_reference.h"

namespace vardeln::reference {

using runtime::Extended;

// Sign, biased exponent and significand in hexadecimal, so that values differing in one bit read
// differently: 1 gives +3FFF:8000000000000000.
inline std::string Describe(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", x.negative() ? '-' : '+', x.biased_exponent(),
                static_cast<unsigned long long>(x.significand()));
  return text;
}

// A canonical value from any bits: the leading bit follows the exponent field.
inline Extended Canonical(bool negative, unsigned biased_exponent, std::uint64_t significand) {
  // Larger exponents are clamped, so the result is finite whatever the caller passes.
  if (biased_exponent > Extended::kMaxBiasedExponent)
    biased_exponent = Extended::kMaxBiasedExponent;
  // Exponent 0 must have the leading bit clear: the result is a subnormal, or a zero when the
  // other bits are clear as well.
  if (biased_exponent == 0)
    return Extended::FromFields(negative, 0, significand & ~Extended::kLeadingBit);
  // Every other exponent must have it set. Significand 0 with exponent 16383 thus becomes
  // 0x8000000000000000, which is 1.
  return Extended::FromFields(negative, biased_exponent, significand | Extended::kLeadingBit);
}

// Values at the edges: the exponent extremes, subnormals, the smallest and largest
// significands, around 1.
inline std::vector<Extended> BoundaryOperands() {
  // These pass through Canonical, which sets or clears the top bit, so some entries coincide: 0
  // and 0x8000000000000000 give the same value at every exponent.
  const std::uint64_t significands[] = {0,
                                        1,
                                        2,
                                        3,
                                        0x7FFFFFFFFFFFFFFFU,
                                        0x8000000000000000U,
                                        0x8000000000000001U,
                                        0xC000000000000000U,
                                        0xFFFFFFFFFFFFFFFEU,
                                        0xFFFFFFFFFFFFFFFFU,
                                        0xAAAAAAAAAAAAAAAAU,
                                        0x8000000000000400U};
  // Exponent 16383 is the binade of 1, and at 16446 the last bit of the significand is worth
  // exactly 1, where fractions end.
  const unsigned exponents[] = {0,     1,     2,     63,    64,    65,    16382,
                                16383, 16384, 16446, 32701, 32702, 32765, 32766};
  std::vector<Extended> values;
  for (const unsigned e : exponents) {
    for (const std::uint64_t s : significands) {
      const Extended v = Canonical(false, e, s);
      values.push_back(v);
      // Both signs of each value, negative zero included: 14 exponents by 12 significands by 2
      // signs, 336 entries with repeats.
      values.push_back(-v);
    }
  }
  return values;
}

// Draws operands from one random sequence fixed by the stream number. Each call takes a varying
// number of draws from it, so an added or removed draw changes every operand after it.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t stream) : random_(stream) {}

  std::uint64_t Bits() { return random_(); }

  // Mostly values of moderate size; some anywhere in the range, some subnormal, some with
  // long runs of equal bits (which make exact ties and carries likely).
  Extended Operand() {
    // One draw picks both the significand's form and the exponent's range: 0 to 7 moderate, 8 to
    // 11 anywhere, 12 and 13 the bottom, 14 and 15 the top. The tests on kind below overlap on
    // purpose, so that short significands turn up in the moderate, full and top ranges.
    const unsigned kind = Bits() % 16;
    std::uint64_t significand = Bits();
    if (kind < 3) significand = Runs();
    if (kind == 3 || kind == 8 || kind == 15)
      significand &= ~((std::uint64_t{1} << 40) - 1);  // singles
    const bool negative = (Bits() & 1U) != 0;
    unsigned exponent = 0;
    if (kind < 8) {
      // Exponents 16303 to 16462, magnitudes from 2^-80 to just under 2^80.
      exponent = static_cast<unsigned>(16383 - 80 + Bits() % 160);
    } else if (kind < 12) {
      // 0 to 32766, the whole finite range.
      exponent = static_cast<unsigned>(Bits() % 32767);
    } else if (kind < 14) {
      exponent = static_cast<unsigned>(Bits() % 70);  // subnormals and the smallest normals
    } else {
      // The top 70 exponents, where sums, products and scaling can overflow.
      exponent = static_cast<unsigned>(32766 - Bits() % 70);
    }
    return Canonical(negative, exponent, significand);
  }

  // A second operand made to meet the first: nearly equal (cancellation), a few exponents
  // apart with a short significand (ties), or independent.
  Extended Partner(Extended a) {
    // A quarter of the partners are nearly equal, a quarter short and shifted, and half
    // independent.
    const unsigned kind = Bits() % 8;
    if (kind < 2) {
      // Three times in four only the low ten bits may differ, so a subtraction cancels nearly
      // everything; a delta of 0 gives an equal magnitude. The sign is drawn separately, so the
      // cancellation falls to either + or -.
      const std::uint64_t delta = Bits() % 4 == 0 ? Bits() : Bits() % 1024;
      return Canonical((Bits() & 1U) != 0, a.biased_exponent(), a.significand() ^ delta);
    }
    if (kind < 4) {
      const unsigned distance = static_cast<unsigned>(Bits() % 70);
      // Stops at 0, since the unsigned subtraction would wrap: exponent 5 and distance 20 give 0,
      // a subnormal or zero.
      const unsigned exponent = a.biased_exponent() > distance ? a.biased_exponent() - distance : 0;
      // Counts the low bits to clear. 40 leaves the 24 bits of a single; otherwise it is 0 to 63,
      // which keeps the shift below the width of the type.
      const int short_bits = (Bits() & 1U) != 0 ? 40 : static_cast<int>(Bits() % 64);
      const std::uint64_t short_significand = Bits() & ~((std::uint64_t{1} << short_bits) - 1);
      return Canonical((Bits() & 1U) != 0, exponent, short_significand);
    }
    return Operand();
  }

 private:
  // Fills the word from the lowest bit up with runs of 1 to 24 equal bits, each all ones or all
  // zeros. A run of 4 ones, then 3 zeros, begins with 0001111. What passes bit 63 is shifted out,
  // and the loop condition keeps each shift below 64.
  std::uint64_t Runs() {
    std::uint64_t v = 0;
    for (int bit = 0; bit < 64;) {
      const int length = 1 + static_cast<int>(Bits() % 24);
      if ((Bits() & 1U) != 0)
        v |= (length >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1)) << bit;
      bit += length;
    }
    return v;
  }

  std::mt19937_64 random_;
};

// The result of one of our operations: a value or a fault number.
struct Outcome {
  // Empty when the operation faulted; otherwise fault is 0.
  std::optional<Extended> value;
  int fault = 0;
};

// Calls f and turns a thrown Fault into its number, so that a fault can be compared like a result.
// Other exceptions pass through.
template <class F>
Outcome Run(F&& f) {
  try {
    return {f(), 0};
  } catch (const runtime::Fault& fault) {
    return {std::nullopt, fault.number()};
  }
}

// Compares encodings and not values: +0 and -0 differ here, so a wrong sign on a zero result is
// caught.
inline bool SameBits(Extended a, Extended b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

// Ours against MPFR's: equal bits, or our Fault 6 where MPFR overflows.
inline std::optional<std::string> Compare(const char* name, const std::string& operands,
                                          const Outcome& ours, mpfr_srcptr reference,
                                          bool reference_finite,
                                          int expected_fault = runtime::kOverflow) {
  // With no finite reference only the expected fault agrees; a value or another fault is reported.
  if (!reference_finite) {
    if (ours.fault == expected_fault) return std::nullopt;
    return std::string(name) + " " + operands + ": expected fault " +
           std::to_string(expected_fault) + ", got " +
           (ours.value ? Describe(*ours.value) : "fault " + std::to_string(ours.fault));
  }
  // Here a fault of ours is a disagreement too, since it leaves no value to compare.
  const std::optional<Extended> expected = Get(reference);
  if (ours.value && expected && SameBits(*ours.value, *expected)) return std::nullopt;
  return std::string(name) + " " + operands + ": expected " +
         (expected ? Describe(*expected) : "?") + ", got " +
         (ours.value ? Describe(*ours.value) : "fault " + std::to_string(ours.fault));
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Computes ours first, with faults caught, then the same operation in MPFR. The switch picks both
// sides together, so a new operator needs its pair set in one case; any character not listed is
// taken as division.
inline std::optional<std::string> CheckBinary(char op, Extended a, Extended b) {
  Mpfr x, y, r;
  Set(x.get(), a);
  Set(y.get(), b);
  const std::string operands = Describe(a) + " " + op + " " + Describe(b);
  Outcome ours;
  Binary reference = nullptr;
  switch (op) {
    case '+':
      ours = Run([&] { return a + b; });
      reference = mpfr_add;
      break;
    case '-':
      ours = Run([&] { return a - b; });
      reference = mpfr_sub;
      break;
    case '*':
      ours = Run([&] { return a * b; });
      reference = mpfr_mul;
      break;
    default:
      ours = Run([&] { return a / b; });
      reference = mpfr_div;
      // Settled before MPFR is asked: 0/0 must raise the overflow fault and any other dividend the
      // division fault.
      if (b.is_zero()) {
        // The program's faults, not IEEE's infinities.
        const int fault = a.is_zero() ? runtime::kOverflow : runtime::kDivisionByZero;
        if (ours.fault == fault) return std::nullopt;
        return operands + ": expected fault " + std::to_string(fault);
      }
      break;
  }
  // Rounds to nearest with ties to even, within the exponent range that kExtended describes.
  const bool finite = Compute(r.get(), kExtended, [&](mpfr_ptr out) {
    return reference(out, x.get(), y.get(), MPFR_RNDN);
  });
  return Compare("binary", operands, ours, r.get(), finite);
}

inline std::optional<std::string> CheckSquareRoot(Extended a) {
  Mpfr x, r;
  Set(x.get(), a);
  const Outcome ours = Run([&] { return runtime::SquareRoot(a); });
  // Negative zero is let through, because its root is defined: MPFR gives -0, and ours must match.
  if (a.negative() && !a.is_zero()) {
    if (ours.fault == runtime::kOverflow) return std::nullopt;
    return "sqrt " + Describe(a) + ": expected fault 6";
  }
  const bool finite =
      Compute(r.get(), kExtended, [&](mpfr_ptr out) { return mpfr_sqrt(out, x.get(), MPFR_RNDN); });
  return Compare("sqrt", Describe(a), ours, r.get(), finite);
}

inline std::optional<std::string> CheckCompare(Extended a, Extended b) {
  Mpfr x, y;
  Set(x.get(), a);
  Set(y.get(), b);
  const int expected = mpfr_cmp(x.get(), y.get());
  const auto ours = a <=> b;
  const int got = ours < 0 ? -1 : (ours > 0 ? 1 : 0);
  // mpfr_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1 first. Equality
  // is checked separately from the ordering, and both must hold; MPFR counts +0 and -0 as equal.
  if ((expected > 0) - (expected < 0) == got && (a == b) == (expected == 0)) return std::nullopt;
  return "compare " + Describe(a) + " " + Describe(b);
}

inline std::optional<std::string> CheckIntegral(Extended a) {
  Mpfr x, down, nearest;
  Set(x.get(), a);
  mpfr_floor(down.get(), x.get());
  mpfr_rint(nearest.get(), x.get(), MPFR_RNDN);
  const Outcome floor =
      Run([&] { return runtime::RoundToIntegral(a, runtime::IntegralRounding::kDown); });
  const Outcome even =
      Run([&] { return runtime::RoundToIntegral(a, runtime::IntegralRounding::kNearestEven); });
  // Rounding to an integer is expected never to fault, hence the constant true. The two modes part
  // on values such as 2.5, where both give 2, and 3.5, where floor gives 3 and nearest even 4.
  if (auto m = Compare("floor", Describe(a), floor, down.get(), true)) return m;
  return Compare("nearest integer", Describe(a), even, nearest.get(), true);
}

inline std::optional<std::string> CheckScale(Extended a, int n) {
  Mpfr x, r;
  Set(x.get(), a);
  const Outcome ours = Run([&] { return runtime::ScaleByPowerOfTwo(a, n); });
  // n may be negative, so this reaches both ends of the range: overflow upwards, and rounding
  // among the subnormals downwards.
  const bool finite = Compute(
      r.get(), kExtended, [&](mpfr_ptr out) { return mpfr_mul_2si(out, x.get(), n, MPFR_RNDN); });
  return Compare("scale", Describe(a) + " by 2^" + std::to_string(n), ours, r.get(), finite);
}

// Store and DoubleBits against MPFR at 24 and 53 bits; the loads back from single and double
// against the exact value.
inline std::optional<std::string> CheckNarrowing(Extended a) {
  Mpfr x;
  Set(x.get(), a);
  {
    // Each width is rounded straight from x at its own precision. Taking the single from the
    // 53-bit result would round twice and could miss a tie.
    Mpfr r(24);
    const bool finite =
        Compute(r.get(), kSingle, [&](mpfr_ptr out) { return mpfr_set(out, x.get(), MPFR_RNDN); });
    // Widened back to Extended so that Compare can match every bit; a fault in Store is caught by
    // Run.
    const Outcome ours = Run([&] { return Extended(runtime::Store(a)); });
    if (auto m = Compare("store", Describe(a), ours, r.get(), finite)) return m;
  }
  {
    Mpfr r(53);
    const bool finite =
        Compute(r.get(), kDouble, [&](mpfr_ptr out) { return mpfr_set(out, x.get(), MPFR_RNDN); });
    const Outcome ours = Run([&] { return Extended::FromDoubleBits(runtime::DoubleBits(a)); });
    if (auto m = Compare("double", Describe(a), ours, r.get(), finite)) return m;
    // Reads the encoding as the machine's own double, so that an error shared by DoubleBits and
    // FromDoubleBits cannot cancel out. The test of finite comes first because DoubleBits faults
    // on overflow, and here no Run would catch it.
    if (finite && std::bit_cast<double>(runtime::DoubleBits(a)) != mpfr_get_d(r.get(), MPFR_RNDN)) {
      return "double encoding " + Describe(a);
    }
  }
  return std::nullopt;
}

// Loads: a single, a double and an integer from raw bits, each exact.
inline std::optional<std::string> CheckLoads(std::uint64_t bits) {
  // 64 bits hold every single, double and 64-bit integer exactly, so the rounding mode below never
  // matters.
  Mpfr r(64);
  const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  // Skips NaN, which is unequal to itself, and the infinities, whose difference with themselves is
  // NaN.
  if (single == single && single - single == 0) {
    mpfr_set_flt(r.get(), single, MPFR_RNDN);
    if (auto m = Compare("load single", std::to_string(single),
                         Run([&] { return Extended(single); }), r.get(), true))
      return m;
  }
  const auto dbl = std::bit_cast<double>(bits);
  if (dbl == dbl && dbl - dbl == 0) {
    mpfr_set_d(r.get(), dbl, MPFR_RNDN);
    if (auto m = Compare("load double", std::to_string(dbl),
                         Run([&] { return Extended::FromDoubleBits(bits); }), r.get(), true))
      return m;
  }
  // The same bits are read as signed here and as unsigned below: all ones load as -1, then as 2^64
  // - 1.
  mpfr_set_sj(r.get(), static_cast<std::int64_t>(bits), MPFR_RNDN);
  if (auto m = Compare("load integer", std::to_string(static_cast<std::int64_t>(bits)),
                       Run([&] { return Extended::FromInteger(static_cast<std::int64_t>(bits)); }),
                       r.get(), true))
    return m;
  mpfr_set_uj(r.get(), bits, MPFR_RNDN);
  return Compare("load unsigned", std::to_string(bits),
                 Run([&] { return Extended::FromUnsigned(bits); }), r.get(), true);
}

// Every check on one pair of operands; the first disagreement.
inline std::optional<std::string> CheckAll(Extended a, Extended b, int scale) {
  for (const char op : {'+', '-', '*', '/'}) {
    if (auto m = CheckBinary(op, a, b)) return m;
  }
  // The checks of one operand use only a; b matters just to the arithmetic and the comparison.
  if (auto m = CheckSquareRoot(a)) return m;
  if (auto m = CheckCompare(a, b)) return m;
  if (auto m = CheckIntegral(a)) return m;
  if (auto m = CheckScale(a, scale)) return m;
  return CheckNarrowing(a);
}

}  // namespace vardeln::reference
