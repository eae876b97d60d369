// GNU MPFR as the exact reference of the number format: a value of the format converted to
// and from an MPFR number without loss, and every operation done by MPFR at precision 64 with
// the format's exponent range and subnormals (mpfr_subnormalize), rounded to nearest even.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <optional>

#include "runtime/extended.h"

namespace vardeln::reference {

// An MPFR number that frees itself.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision = 64) { mpfr_init2(value_, precision); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// A binary format as MPFR emulates it: precision and the exponent range in MPFR's convention
// (x = m * 2^e with 1/2 <= m < 1), emin set for the smallest subnormal.
struct MpfrFormat {
  mpfr_prec_t precision;
  mpfr_exp_t emin;
  mpfr_exp_t emax;
};
inline constexpr MpfrFormat kExtended{64, -16444, 16384};
inline constexpr MpfrFormat kDouble{53, -1073, 1024};
inline constexpr MpfrFormat kSingle{24, -148, 128};

// Holds an exponent range for its lifetime.
class ExponentRange {
 public:
  explicit ExponentRange(const MpfrFormat& format)
      : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
  }
  ~ExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExponentRange(const ExponentRange&) = delete;
  ExponentRange& operator=(const ExponentRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

// x exactly, into an MPFR number of at least 64 bits (the default exponent range).
inline void Set(mpfr_ptr out, runtime::Extended x) {
  const int biased = x.biased_exponent() == 0 ? 1 : static_cast<int>(x.biased_exponent());
  mpfr_set_uj_2exp(out, x.significand(), biased - runtime::Extended::kExponentBias - 63, MPFR_RNDN);
  if (x.negative()) mpfr_neg(out, out, MPFR_RNDN);
}

// A finite MPFR value that the format holds exactly, as the format's value; nullopt for
// infinities and NaNs.
inline std::optional<runtime::Extended> Get(mpfr_srcptr value) {
  using runtime::Extended;
  if (!mpfr_number_p(value)) return std::nullopt;
  const bool negative = mpfr_signbit(value) != 0;
  if (mpfr_zero_p(value)) return Extended::FromFields(negative, 0, 0);
  // value = 0.1xxx * 2^e; the biased exponent of 1.xxx * 2^(e-1).
  const mpfr_exp_t e = mpfr_get_exp(value);
  long biased = e - 1 + Extended::kExponentBias;
  long shift = 64 - e;  // significand = |value| * 2^shift
  if (biased < 1) {
    shift = 16445;  // subnormal: significand = |value| * 2^16445
    biased = 0;
  }
  Mpfr scaled(mpfr_get_prec(value) + 64);
  mpfr_abs(scaled.get(), value, MPFR_RNDN);
  mpfr_mul_2si(scaled.get(), scaled.get(), shift, MPFR_RNDN);
  const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(scaled.get(), MPFR_RNDN));
  return Extended::FromFields(negative, static_cast<unsigned>(biased), significand);
}

// result = op(result) done in a format's exponent range, rounded to nearest into its
// subnormals; op returns MPFR's ternary value. False when the result overflows.
template <class Operation>
bool Compute(mpfr_ptr result, const MpfrFormat& format, Operation op) {
  const ExponentRange range(format);
  int ternary = op(result);
  ternary = mpfr_check_range(result, ternary, MPFR_RNDN);
  mpfr_subnormalize(result, ternary, MPFR_RNDN);
  return mpfr_number_p(result) != 0;
}

}  // namespace vardeln::reference
