// Any byte line through the number syntax: what it accepts is a finite single, refusals carry
// +0, surrounding blanks change nothing, and a leading minus on a plain decimal line negates.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "console/number_syntax.h"

namespace {

using vardeln::console::NumberResult;
using vardeln::console::NumberStatus;
using vardeln::console::ParseNumber;

std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

bool Same(const NumberResult& a, const NumberResult& b) {
  return a.status == b.status && Bits(a.value) == Bits(b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const NumberResult result = ParseNumber(line);

  if (result.status == NumberStatus::kAccepted) {
    if (!std::isfinite(result.value)) std::abort();
    if (std::fabs(result.value) > std::numeric_limits<float>::max()) std::abort();
  } else if (Bits(result.value) != 0) {
    std::abort();
  }

  // Blanks before and after the number are skipped.
  const std::string padded = "  " + std::string(line) + "  ";
  if (!Same(ParseNumber(padded), result)) std::abort();

  // A line that starts a decimal mantissa and has no type character that limits its range:
  // a minus in front negates the value and keeps the status.
  const bool decimal_start =
      !line.empty() && (line[0] == '.' || (line[0] >= '0' && line[0] <= '9'));
  if (decimal_start && line.find_first_of("%&") == std::string_view::npos) {
    const NumberResult negated = ParseNumber("-" + std::string(line));
    if (negated.status != result.status) std::abort();
    // An underflow to zero keeps its sign; only a zero mantissa is always +0.
    const bool both_zero = result.value == 0.0F && negated.value == 0.0F;
    if (result.status == NumberStatus::kAccepted && !both_zero &&
        Bits(negated.value) != Bits(-result.value)) {
      std::abort();
    }
  }
  return 0;
}
