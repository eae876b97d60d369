#include "runtime/math_functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "runtime/fault.h"
#include "runtime/x87.h"

namespace vardeln::runtime {
namespace {

std::uint32_t Bits(Single value) {
  return std::bit_cast<std::uint32_t>(value);
}

Extended Raw(long double value) {
  return Extended::FromRaw(value);
}

// The fault number a computation ends with, or nullopt.
template <typename F>
std::optional<int> FaultOf(F&& compute) {
  try {
    compute();
  } catch (const Fault& fault) {
    return fault.number();
  }
  return std::nullopt;
}

constexpr long double kSubnormalSingle = 1e-40F;

TEST(Power, OperandKindsAndLimits) {
  struct Case {
    const char* name;
    long double base;
    long double exponent;
    long double expected;  // within kTolerance relative, exact when 0
    std::optional<int> fault;
  };
  constexpr std::nullopt_t ok = std::nullopt;
  const Case cases[] = {
      {"exponent 0", 5, 0, 1, ok},
      {"negative base, exponent 0", -5, 0, 1, ok},
      {"zero to the power 0", 0, 0, 1, ok},
      {"subnormal single to the power 0", kSubnormalSingle, 0, 1, ok},
      {"zero squared", 0, 2, 0, ok},
      {"a subnormal single counts as zero", kSubnormalSingle, 2, 0, ok},
      {"a negative subnormal single counts as zero", -kSubnormalSingle, 3, 0, ok},
      {"zero to a negative power", 0, -1, 0, kIllegalFunctionCall},
      {"subnormal single to a negative power", kSubnormalSingle, -2, 0, kIllegalFunctionCall},
      {"negative base, fractional exponent", -2, 0.5, 0, kIllegalFunctionCall},
      {"negative base, exponent just off an integer", -2, 3 + 0x1p-62L, 0, kIllegalFunctionCall},
      {"negative base, exponent 2^64", -1, 0x1p64L, 0, kIllegalFunctionCall},
      {"negative base squared", -3, 2, 9, ok},
      {"negative base, odd exponent", -2, 3, -8, ok},
      {"negative base, negative odd exponent", -2, -1, -0.5, ok},
      {"odd exponent seen at the bit of weight 1", -1, 0x1p64L - 1, -1, ok},
      {"exponent 2^63 is even", -1, 0x1p63L, 1, ok},
      {"2160 squared", 2160, 2, 4665600, ok},
      {"fractional exponent", 2, 0.5, 1.41421356237309504880L, ok},
      {"negative exponent", 10, -3, 0.001L, ok},
      {"largest power of two", 2, 16383, 0x1p16383L, ok},
      {"smallest subnormal of the intermediate format", 2, -16445, 0x1p-16445L, ok},
      {"beyond the intermediate range", 2, 16384, 0, kOverflow},
      {"t just below 32767.5 still overflows the format", 2, 32767.25L, 0, kOverflow},
      {"t at 32767.5", 2, 32767.5L, 0, kOverflow},
      {"t at -32767.5 gives 0", 2, -32767.5L, 0, ok},
      {"t far below the limit gives 0", 0.5, 40000, 0, ok},
      {"underflow inside the limit gives 0", 2, -20000, 0, ok},
  };
  constexpr long double kTolerance = 0x1p-60L;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const long double result = Power(Raw(c.base), Raw(c.exponent)).raw();
      EXPECT_FALSE(c.fault.has_value()) << "no fault, result " << result;
      if (c.expected == 0) {
        EXPECT_EQ(result, 0.0L);
      } else {
        EXPECT_LE(std::fabs(result - c.expected), std::fabs(c.expected) * kTolerance) << result;
      }
    } catch (const Fault& fault) {
      EXPECT_EQ(std::optional<int>(fault.number()), c.fault);
    }
  }
}

TEST(Power, StoredSquares) {
  EXPECT_EQ(Store(Power(-3.0F, 2.0F)), 9.0F);
  EXPECT_EQ(Store(Power(0.0F, 2.0F)), 0.0F);
  EXPECT_EQ(Store(Power(2160.0F, 2.0F)), 4665600.0F);
}

// Squares of program-like operands (frequencies, diameters) against the exact square of a
// single, which the intermediate format holds exactly.
TEST(Power, SquaresAgreeWithTheExactSquare) {
  for (int i = 1; i <= 20000; ++i) {
    const Single value =
        i <= 10000 ? static_cast<Single>(i) : static_cast<Single>(i - 10000) / 997.0F;
    const long double exact = static_cast<long double>(value) * value;
    const long double result = Power(value, 2.0F).raw();
    ASSERT_LE(std::fabs(result - exact), exact * 0x1p-56L) << value;
    // Unless the exact square lies on a tie between two singles, the stored result is the
    // stored exact square.
    const Single stored = Store(Raw(exact));
    const Single neighbour = std::nextafter(stored, exact > stored ? INFINITY : 0.0F);
    const long double midpoint = (static_cast<long double>(stored) + neighbour) / 2;
    if (exact == midpoint) continue;
    ASSERT_EQ(Bits(Store(Power(value, 2.0F))), Bits(stored)) << value;
  }
}

std::string Printed7(Single value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

TEST(Sine, ProgramAngles) {
  const Extended right = Extended(0.01745F) * Extended(90.0F);
  EXPECT_EQ(Bits(Store(Sine(right))), Bits(0.99999994F));
  EXPECT_EQ(Bits(Store(Sine(right))), Bits(Store(Raw(std::sin(right.raw())))));

  const Extended sixty = Extended(0.01745F) * Extended(60.0F);
  EXPECT_EQ(Printed7(Store(Sine(sixty))), "0.8659266");
  EXPECT_EQ(Bits(Store(Sine(sixty))), Bits(Store(Raw(std::sin(sixty.raw())))));

  // 0.01745 * 180 is 3.141, not pi: small but not zero.
  const Extended half_turn = Extended(0.01745F) * Extended(180.0F);
  EXPECT_GT(Store(Sine(half_turn)), 0.0F);
}

TEST(Sine, ZeroAndTinyAnglesComeBackUnchanged) {
  for (const long double x : {0.0L, -0.0L, kSubnormalSingle, -kSubnormalSingle, 0x1p-16440L}) {
    SCOPED_TRACE(static_cast<double>(x));
    const long double result = Sine(Raw(x)).raw();
    EXPECT_EQ(result, x);
    EXPECT_EQ(std::signbit(result), std::signbit(x));
  }
}

// Every octant, both signs, the middle and both ends of each octant, against the library sine.
// The reduction constant is 1.25e-20 off pi/4, so the tolerance grows with the octant number.
TEST(Sine, EveryOctantAndSignAgainstTheLibrarySine) {
  constexpr long double kQuarterPi = 0.785398163397448309616L;
  for (const long double turns : {0.0L, 1.0L, 1000.0L}) {
    for (int octant = 0; octant < 8; ++octant) {
      for (const long double offset : {0x1p-20L, kQuarterPi / 2, kQuarterPi - 0x1p-20L}) {
        for (const long double sign : {1.0L, -1.0L}) {
          const long double x = sign * ((turns * 8 + octant) * kQuarterPi + offset);
          SCOPED_TRACE(static_cast<double>(x));
          const long double tolerance = (std::fabs(x) / kQuarterPi) * 1.3e-20L + 0x1p-60L;
          EXPECT_NEAR(static_cast<double>(Sine(Raw(x)).raw() - std::sin(x)), 0.0,
                      static_cast<double>(tolerance));
        }
      }
    }
  }
}

TEST(Sine, AnglesAbove2To31AreIllegal) {
  const Single limit = 0x1p31F;
  const Single above = std::nextafter(limit, INFINITY);
  EXPECT_EQ(FaultOf([] { Sine(3e9F); }), kIllegalFunctionCall);
  EXPECT_EQ(FaultOf([] { Sine(-3e9F); }), kIllegalFunctionCall);
  EXPECT_EQ(FaultOf([&] { Sine(above); }), kIllegalFunctionCall);
  EXPECT_EQ(FaultOf([&] { Sine(-above); }), kIllegalFunctionCall);
  EXPECT_EQ(FaultOf([] { Sine(Raw(std::nextafter(0x1p31L, INFINITY))); }), kIllegalFunctionCall);
  // 2^31 itself is reduced; the constant's error has grown to about 3.4e-11 there.
  const long double at_limit = Sine(limit).raw();
  EXPECT_NEAR(static_cast<double>(at_limit - std::sin(0x1p31L)), 0.0, 1e-10);
}

TEST(Floor, RoundsTowardMinusInfinity) {
  struct Case {
    long double x;
    long double expected;
  };
  const Case cases[] = {
      {18.9999F, 18},
      {18.9F, 18},
      {-0.5, -1},
      {7, 7},
      {-2.5, -3},
      {0.5, 0},
      {-0.0L, -0.0L},
      {1 - 0x1p-64L, 0},
      {0x1p62L + 0.5, 0x1p62L},
      {-(0x1p62L + 0.5), -(0x1p62L + 1)},
      {1e30F, 1e30F},
      // A slot width of 0.0625 to three decimals: w * 1000 + 0.5 is not rounded first.
      {Extended(0.0625F).raw() * 1000 + 0.5L, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    const long double result = Floor(Raw(c.x)).raw();
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(std::signbit(result), std::signbit(c.expected));
  }
}

// The operations keep to the program's settings whatever the control word is on entry, and
// give that word back, also when they fault.
TEST(MathFunctions, IndependentOfTheCallersControlWord) {
  struct Results {
    long double power;
    long double power_fraction;
    long double sine;
    long double floor_half;
    long double floor_negative;
    bool faulted;
    x87::ControlWord after;
  };
  const auto compute = [] {
    Results r{};
    r.power = Power(2160.0F, 2.0F).raw();
    r.power_fraction = Power(3.0F, 0.5F).raw();
    r.sine = Sine(1.0F).raw();
    r.floor_half = Floor(Raw(2.5L)).raw();
    r.floor_negative = Floor(Raw(-0x1p62L - 0.5L)).raw();
    r.faulted = FaultOf([] { Power(0.0F, -1.0F); }).has_value();
    r.after = x87::CurrentControlWord();
    return r;
  };
  Results expected{};
  {
    const x87::ControlWordScope settings(x87::kProgramControlWord);
    expected = compute();
  }
  const x87::ControlWord foreign[] = {
      x87::kExceptionMasks | x87::kReservedBit | x87::kPrecision24 | x87::kRoundToNearest,
      x87::kExceptionMasks | x87::kReservedBit | x87::kPrecision53 | x87::kRoundUp,
      x87::kExceptionMasks | x87::kReservedBit | x87::kPrecision64 | x87::kRoundTowardZero,
      x87::kExceptionMasks | x87::kReservedBit | x87::kPrecision24 | x87::kRoundDown,
  };
  for (const x87::ControlWord cw : foreign) {
    SCOPED_TRACE(cw);
    Results seen{};
    {
      const x87::ControlWordScope settings(cw);
      seen = compute();
    }
    EXPECT_EQ(seen.power, expected.power);
    EXPECT_EQ(seen.power_fraction, expected.power_fraction);
    EXPECT_EQ(seen.sine, expected.sine);
    EXPECT_EQ(seen.floor_half, 2.0L);
    EXPECT_EQ(seen.floor_negative, -0x1p62L - 1);
    EXPECT_TRUE(seen.faulted);
    EXPECT_EQ(seen.after, cw);
  }
}

}  // namespace
}  // namespace vardeln::runtime
