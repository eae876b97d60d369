// Checks FormatNumber against the exact decimal reference for every finite single, on as many
// threads as the argument says (all hardware threads without one). Not part of the test
// suite: it runs for minutes (make test-format-exhaustive).
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_format.h"
#include "tests/reference/decimal_reference.h"

int main(int argc, char** argv) {
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  constexpr int kReportLimit = 20;
  std::atomic<std::uint64_t> next_chunk{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex report;

  const auto work = [&] {
    std::uint64_t local_checked = 0;
    for (std::uint64_t chunk = next_chunk++; chunk * kChunk < kPatterns; chunk = next_chunk++) {
      for (std::uint64_t bits = chunk * kChunk; bits < (chunk + 1) * kChunk; ++bits) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        ++local_checked;
        const std::string expected = vardeln::reference::ReferenceFormat(value);
        const std::string_view got = vardeln::console::FormatNumber(value).view();
        if (got == expected) continue;
        if (mismatches++ < kReportLimit) {
          const std::lock_guard<std::mutex> lock(report);
          std::printf("0x%08x: got \"%.*s\", expected \"%s\"\n", static_cast<unsigned>(bits),
                      static_cast<int>(got.size()), got.data(), expected.c_str());
        }
      }
    }
    checked += local_checked;
  };

  const long asked = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  const unsigned thread_count =
      asked > 0 ? static_cast<unsigned>(asked) : std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::jthread> threads;
  for (unsigned i = 0; i < thread_count; ++i)
    threads.emplace_back(work);
  threads.clear();  // joins

  std::printf("%llu finite singles checked on %u threads, %llu mismatches\n",
              static_cast<unsigned long long>(checked.load()), thread_count,
              static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
