// The math operations on the program's operands: squares by logarithms and the sine of an
// included angle.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "runtime/math_functions.h"

namespace vardeln::runtime {
namespace {

constexpr std::array<Single, 8> kBases = {2160.0F, 125.0F,  0.125F,  1000.0F,
                                          -3.0F,   4000.0F, 0.0625F, 63.5F};
constexpr std::array<Single, 8> kDegrees = {60.0F,  90.0F,  45.0F, 30.0F,
                                            120.0F, 180.0F, 1.0F,  359.0F};

void BM_PowerSquare(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Power(kBases[i], 2.0F));
    i = (i + 1) % kBases.size();
  }
}
BENCHMARK(BM_PowerSquare);

void BM_SineOfAngle(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Sine(Extended(0.01745F) * Extended(kDegrees[i])));
    i = (i + 1) % kDegrees.size();
  }
}
BENCHMARK(BM_SineOfAngle);

}  // namespace
}  // namespace vardeln::runtime
