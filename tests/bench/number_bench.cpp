// The number form and the number syntax on mixes of typical values and lines.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "console/number_format.h"
#include "console/number_syntax.h"

namespace {

using vardeln::console::FormatNumber;
using vardeln::console::ParseNumber;

void BM_FormatNumber(benchmark::State& state) {
  // Design results, integers, fractions, both exponent forms, a subnormal and zero.
  constexpr std::array<float, 12> kValues = {
      500.0F,  0.785F, 12.375F,  -0.001F,    123456.7F, 1e-8F,
      2.5e20F, 0.0F,   1.0e-40F, 9999999.0F, 0.1F,      3.4028235e38F,
  };
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumber(kValues[i]));
    i = (i + 1) % kValues.size();
  }
}
BENCHMARK(BM_FormatNumber);

void BM_ParseNumber(benchmark::State& state) {
  constexpr std::array<std::string_view, 10> kLines = {
      "500", "1", "  0.785 ", "12.5", "-3.5", "1.5E3", "&HFF", "4", "0.0625", "123456789",
  };
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseNumber(kLines[i]));
    i = (i + 1) % kLines.size();
  }
}
BENCHMARK(BM_ParseNumber);

}  // namespace
