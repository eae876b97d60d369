// The long run of the number format against MPFR: millions of random operand pairs through
// every basic operation and conversion, and random operands of Power's and Sine's
// transcendental steps, each bit for bit. Not part of make test; make test-numbers-long.
//
//   numbers_long [PAIRS [STEP-OPERANDS [STREAM]]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/transcendental.h"
#include "tests/reference/extended_checks.h"
#include "tests/reference/transcendental_reference.h"

namespace vardeln::reference {
namespace {

// A missing argument takes the fallback. Text that strtol cannot read counts as 0, which makes the
// loop it controls run no rounds.
long Argument(int argc, char** argv, int index, long fallback) {
  return argc > index ? std::strtol(argv[index], nullptr, 10) : fallback;
}

// Returns the exit status 1, so that Main can write return Fail(...) and stop at the first
// disagreement.
int Fail(const std::string& what) {
  std::fprintf(stderr, "numbers_long: %s\n", what.c_str());
  return 1;
}

int Main(int argc, char** argv) {
  const long pairs = Argument(argc, argv, 1, 5'000'000);
  const long step_operands = Argument(argc, argv, 2, 200'000);
  // The stream number seeds the one generator behind both loops. The step operands therefore
  // depend on the number of pairs too, and repeating a failure there needs the same PAIRS and
  // STREAM.
  const auto stream = static_cast<std::uint64_t>(Argument(argc, argv, 3, 1000));

  OperandSource source(stream);
  for (long i = 0; i < pairs; ++i) {
    const Extended a = source.Operand();
    const Extended b = source.Partner(a);
    // The scale runs from -200 to 199.
    const int scale = static_cast<int>(source.Bits() % 400) - 200;
    if (auto m = CheckAll(a, b, scale)) return Fail("pair " + std::to_string(i) + ": " + *m);
    if (auto m = CheckLoads(source.Bits())) return Fail("pair " + std::to_string(i) + ": " + *m);
  }
  std::printf("basic operations and conversions: %ld pairs agree with MPFR\n", pairs);

  for (long i = 0; i < step_operands; ++i) {
    // The exponent runs from 1 to 32765, so x is positive and normal, as a logarithm needs; zero
    // and subnormals are left out.
    const Extended x =
        Canonical(false, static_cast<unsigned>(1 + source.Bits() % 32765), source.Bits());
    // Exponents 16323 to 16402 put |y| between 2^-60 and 2^20, with either sign.
    const Extended y =
        Canonical((source.Bits() & 1U) != 0, static_cast<unsigned>(16383 - 60 + source.Bits() % 80),
                  source.Bits());
    const std::optional<Extended> t = MpfrYLog2X(y, x);
    const runtime::ProductWithLog2 ours = runtime::YLog2X(y, x);
    // An empty reference has to coincide with beyond_range; the values are compared only when MPFR
    // has one.
    if (ours.beyond_range != !t.has_value() || (t && !SameBits(ours.value, *t))) {
      return Fail("y log2 x: " + Describe(y) + " " + Describe(x));
    }
    // At most 16381, so g stays below 0.5. Usually the exponent is within 79 of that; every
    // sixteenth round it may go down to 1.
    const auto exponent = static_cast<unsigned>(16381 - source.Bits() % (i % 16 == 0 ? 16381 : 80));
    const Extended g = Canonical(false, exponent, source.Bits());
    if (!SameBits(runtime::TwoToTheMinusOne(g), MpfrTwoToTheMinusOne(g))) {
      return Fail("2^g - 1: " + Describe(g));
    }
    // Shares g's exponent but raises it to at least 16257, so r is never below 2^-126.
    const Extended r = Canonical(false, std::max(exponent, 16383U - 126), source.Bits());
    const Extended quarter_pi = Extended::FromFields(false, 16382, 0xC90FDAA22168C235U);
    const Extended reduced = r > quarter_pi ? r - quarter_pi : r;
    if (!SameBits(runtime::Tangent(reduced), MpfrTangent(reduced))) {
      return Fail("tan r: " + Describe(reduced));
    }
  }
  std::printf("transcendental steps: %ld operands of each agree with MPFR\n", step_operands);
  return 0;
}

}  // namespace
}  // namespace vardeln::reference

int main(int argc, char** argv) {
  return vardeln::reference::Main(argc, argv);
}
