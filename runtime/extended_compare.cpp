// Exact comparison: by sign, then by the encoding, which orders like the magnitude.
#include "runtime/extended.h"

namespace vardeln::runtime {
namespace {

std::weak_ordering CompareMagnitudes(Extended a, Extended b) {
  if (a.biased_exponent() != b.biased_exponent())
    return a.biased_exponent() <=> b.biased_exponent();
  return a.significand() <=> b.significand();
}

}  // namespace

bool operator==(Extended a, Extended b) {
  return (a <=> b) == 0;
}

std::weak_ordering operator<=>(Extended a, Extended b) {
  if (a.is_zero() && b.is_zero()) return std::weak_ordering::equivalent;
  if (a.negative() != b.negative()) {
    return a.negative() ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  const std::weak_ordering magnitude = CompareMagnitudes(a, b);
  return a.negative() ? 0 <=> magnitude : magnitude;
}

}  // namespace vardeln::runtime
