// The text of runtime/transcendental_tables.h, every entry made again: the reciprocals in
// integer arithmetic, the logarithms, tangents and powers of two by MPFR at 300 bits. The
// program tests/generate/transcendental_tables.cpp prints it; a unit test checks that the
// header is this text.
#pragma once

#include <mpfr.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/uint128.h"
#include "tests/reference/mpfr_reference.h"

namespace vardeln::reference {

// value * 2^126 rounded down, modulo 2^128, from MPFR at 300 bits, as the tables hold it.
inline runtime::Uint128 Fixed126(mpfr_srcptr value) {
  Mpfr scaled(300);
  mpfr_mul_2si(scaled.get(), value, 126, MPFR_RNDN);
  mpfr_floor(scaled.get(), scaled.get());
  if (mpfr_sgn(scaled.get()) < 0) {
    Mpfr wrap(300);
    mpfr_set_ui_2exp(wrap.get(), 1, 128, MPFR_RNDN);
    mpfr_add(scaled.get(), scaled.get(), wrap.get(), MPFR_RNDN);
  }
  Mpfr high(300);
  mpfr_div_2si(high.get(), scaled.get(), 64, MPFR_RNDN);
  mpfr_floor(high.get(), high.get());
  const auto high_bits = static_cast<std::uint64_t>(mpfr_get_uj(high.get(), MPFR_RNDN));
  mpfr_mul_2si(high.get(), high.get(), 64, MPFR_RNDN);
  mpfr_sub(scaled.get(), scaled.get(), high.get(), MPFR_RNDN);
  return runtime::Make128(high_bits,
                          static_cast<std::uint64_t>(mpfr_get_uj(scaled.get(), MPFR_RNDN)));
}

namespace tables_text {

// n / d to the nearest integer (no table's quotient is a tie).
inline std::uint64_t Nearest(std::uint64_t n, std::uint64_t d) {
  return (2 * n + d) / (2 * d);
}

// "inline constexpr std::array<type, size> name = {", the entries, "};" and a blank line.
inline std::string Array(const std::string& type, const std::string& name,
                         const std::vector<std::string>& entries, bool packed) {
  std::string text = "inline constexpr std::array<" + type + ", " + std::to_string(entries.size()) +
                     "> " + name + " = {\n";
  // Packed: as many entries to a line as 100 columns take.
  std::string line = "   ";
  for (const std::string& entry : entries) {
    if (!packed || line.size() + 1 + entry.size() + 1 > 100) {
      if (line.size() > 3) text += line + "\n";
      line = "   ";
    }
    line += " " + entry + ",";
  }
  return text + line + "\n};\n\n";
}

inline std::string Entry128(mpfr_srcptr value) {
  const runtime::Uint128 bits = Fixed126(value);
  char text[64];
  std::snprintf(text, sizeof text, "Make128(0x%016" PRIX64 "U, 0x%016" PRIX64 "U)",
                runtime::High64(bits), runtime::Low64(bits));
  return text;
}

// -log2(reciprocal / 2^scale).
inline std::string MinusLog2Entry(std::uint64_t reciprocal, unsigned scale) {
  Mpfr v(300);
  // Through uintmax_t: unsigned long has only 32 bits on 32-bit machines.
  mpfr_set_uj(v.get(), reciprocal, MPFR_RNDN);
  mpfr_div_2ui(v.get(), v.get(), scale, MPFR_RNDN);
  mpfr_log2(v.get(), v.get(), MPFR_RNDN);
  mpfr_neg(v.get(), v.get(), MPFR_RNDN);
  return Entry128(v.get());
}

}  // namespace tables_text

inline std::string TranscendentalTablesText() {
  using tables_text::Array;
  using tables_text::Entry128;
  using tables_text::MinusLog2Entry;
  using tables_text::Nearest;
  std::string text =
      "// Tables of the fast path of the transcendental steps, as exact bit patterns: 126-bit\n"
      "// fixed-point values rounded down (ulps below 1). Made by\n"
      "// tests/generate/transcendental_tables.cpp, which a unit test checks this file against:\n"
      "//   cmake --build build --target transcendental_tables &&\n"
      "//     build/tests/transcendental_tables > runtime/transcendental_tables.h\n"
      "#pragma once\n"
      "\n"
      "#include <array>\n"
      "#include <cstdint>\n"
      "\n"
      "#include \"runtime/uint128.h\"\n"
      "\n"
      "namespace vardeln::runtime::tables {\n"
      "\n";

  // r_i = 2^16 / (1 + (i + 1/2) / 128) = 2^24 / (257 + 2i).
  std::vector<std::uint64_t> reciprocals = {65536};
  for (std::uint64_t i = 1; i < 128; ++i)
    reciprocals.push_back(Nearest(std::uint64_t{1} << 24, 257 + 2 * i));
  std::vector<std::string> entries;
  for (const std::uint64_t r : reciprocals)
    entries.push_back(std::to_string(r));
  text +=
      "// r_i, nearest to 2^16 / (1 + (i + 1/2) / 128) (2^16 for i = 0), so that m * r_i / 2^16 "
      "lies\n"
      "// within 2^-7.9 of 1 (2^-7 for i = 0) for every m in [1 + i/128, 1 + (i+1)/128).\n";
  text += Array("std::uint32_t", "kLog2Reciprocals", entries, true);
  entries.clear();
  for (const std::uint64_t r : reciprocals)
    entries.push_back(MinusLog2Entry(r, 16));
  text += "// -log2(r_i / 2^16) times 2^126, rounded down.\n";
  text += Array("Uint128", "kMinusLog2Reciprocals", entries, false);

  // r2_j = 2^32 / (1 + j / 2^14) = 2^46 / (2^14 + j), j from -128 to 128.
  std::vector<std::uint64_t> second;
  for (std::uint64_t index = 0; index <= 256; ++index)
    second.push_back(Nearest(std::uint64_t{1} << 46, (std::uint64_t{1} << 14) - 128 + index));
  entries.clear();
  for (const std::uint64_t r : second)
    entries.push_back(std::to_string(r));
  text +=
      "// The second reduction of log2: with w = z - 1 of the first within 2^-7 of 0 and j the\n"
      "// nearest integer to w * 2^14 (-128 to 128), r2_j is nearest to 2^32 / (1 + j / 2^14), "
      "so\n"
      "// that z * r2_j / 2^32 lies within 2^-14.9 of 1. Indexed by j + 128.\n";
  text += Array("std::uint64_t", "kLog2SecondReciprocals", entries, true);
  entries.clear();
  for (const std::uint64_t r : second)
    entries.push_back(MinusLog2Entry(r, 32));
  text += "// -log2(r2_j / 2^32) times 2^126, rounded down, modulo 2^128 (negative for j < 0).\n";
  text += Array("Uint128", "kMinusLog2SecondReciprocals", entries, false);

  Mpfr v(300);
  entries.clear();
  for (unsigned long i = 0; i <= 25; ++i) {
    mpfr_set_ui(v.get(), i, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 32, MPFR_RNDN);
    mpfr_tan(v.get(), v.get(), MPFR_RNDN);
    entries.push_back(Entry128(v.get()));
  }
  text += "// tan(i / 32) times 2^126, rounded down, for i = 0 to 25 (up to pi/4).\n";
  text += Array("Uint128", "kTangents", entries, false);

  entries.clear();
  for (unsigned long j = 0; j <= 128; ++j) {
    mpfr_set_ui(v.get(), j, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 256, MPFR_RNDN);
    mpfr_exp2(v.get(), v.get(), MPFR_RNDN);
    entries.push_back(Entry128(v.get()));
  }
  text += "// 2^(j / 256) times 2^126, rounded down, for j = 0 to 128 (up to 2^(1/2)).\n";
  text += Array("Uint128", "kPowersOfTwo", entries, false);

  return text + "}  // namespace vardeln::runtime::tables\n";
}

}  // namespace vardeln::reference
