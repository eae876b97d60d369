// MPFR's correctly rounded log2, exp2 and tan as the reference of the transcendental steps of
// Power and Sine: each evaluated with more and more bits until mpfr_can_round says the
// rounding to 64 bits is certain, then rounded into the format.
#pragma once

#include <mpfr.h>

#include <optional>

#include "runtime/extended.h"
#include "tests/reference/mpfr_reference.h"

namespace vardeln::reference {

// approximate(out, precision) leaves in out a value within 2^(EXP(out) - (precision - 2)) of
// the exact one; the result rounded to the format, or nullopt when it overflows.
template <class Approximate>
std::optional<runtime::Extended> CorrectlyRounded(Approximate approximate) {
  for (mpfr_prec_t precision = 128;; precision *= 2) {
    Mpfr value(precision);
    approximate(value.get(), precision);
    if (mpfr_zero_p(value.get())) return runtime::Extended::FromFields(false, 0, 0);
    if (mpfr_inf_p(value.get())) return std::nullopt;
    if (!mpfr_can_round(value.get(), precision - 2, MPFR_RNDN, MPFR_RNDZ, 65)) continue;
    Mpfr rounded(64);
    if (!Compute(rounded.get(), kExtended,
                 [&](mpfr_ptr out) { return mpfr_set(out, value.get(), MPFR_RNDN); })) {
      return std::nullopt;
    }
    return Get(rounded.get());
  }
}

// y * log2|x|, one rounding; nullopt beyond the format's range.
inline std::optional<runtime::Extended> MpfrYLog2X(runtime::Extended y, runtime::Extended x) {
  Mpfr xm(64), ym(64);
  Set(xm.get(), x);
  Set(ym.get(), y);
  if (mpfr_cmp_ui_2exp(xm.get(), 1, mpfr_get_exp(xm.get()) - 1) == 0 ||
      mpfr_cmp_si_2exp(xm.get(), -1, mpfr_get_exp(xm.get()) - 1) == 0) {
    // |x| a power of two: y times an integer, rounded once.
    Mpfr product(64);
    if (!Compute(product.get(), kExtended, [&](mpfr_ptr out) {
          return mpfr_mul_si(out, ym.get(), mpfr_get_exp(xm.get()) - 1, MPFR_RNDN);
        })) {
      return std::nullopt;
    }
    return Get(product.get());
  }
  return CorrectlyRounded([&](mpfr_ptr out, mpfr_prec_t precision) {
    Mpfr log(precision);
    mpfr_abs(xm.get(), xm.get(), MPFR_RNDN);
    mpfr_log2(log.get(), xm.get(), MPFR_RNDN);      // within half an ulp
    mpfr_mul(out, log.get(), ym.get(), MPFR_RNDN);  // within one and a half ulps
  });
}

// 2^g - 1.
inline runtime::Extended MpfrTwoToTheMinusOne(runtime::Extended g) {
  return *CorrectlyRounded([&](mpfr_ptr out, mpfr_prec_t precision) {
    // 2^g rounded with enough bits that the difference keeps `precision` of them.
    const long tiny = g.is_zero() ? 0 : 16446 - static_cast<long>(g.biased_exponent());
    Mpfr gm(64), power(precision + tiny + 8);
    Set(gm.get(), g);
    mpfr_exp2(power.get(), gm.get(), MPFR_RNDN);
    mpfr_sub_ui(out, power.get(), 1, MPFR_RNDN);
  });
}

// tan r.
inline runtime::Extended MpfrTangent(runtime::Extended r) {
  return *CorrectlyRounded([&](mpfr_ptr out, mpfr_prec_t) {
    Mpfr rm(64);
    Set(rm.get(), r);
    mpfr_tan(out, rm.get(), MPFR_RNDN);
  });
}

}  // namespace vardeln::reference
