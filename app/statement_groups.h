// The statement groups of the main sequence, by line number, in the order of the sequence.
// A run-time error report names the group in which the fault lies.
#pragma once

#include <array>
#include <cstdint>

namespace vardeln::app {

inline constexpr std::array<std::uint16_t, 29> kStatementGroups = {
    400,  1100, 1500, 1800, 2100, 2400, 2700,  3300,  3900,  4200,  4500,  5000,  5800,  6800, 7200,
    7300, 7700, 8300, 8400, 8500, 9200, 10200, 11100, 11800, 12500, 13300, 14300, 15000, 15500};

}  // namespace vardeln::app
