// The run-time error report line, written to standard output when a fault ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vardeln::control {

// The program's module name: seven letters and a blank.
inline constexpr std::string_view kModuleName = "VARDELN ";

// CR LF, the message of number, " in line <line> of module VARDELN  at address HHHH:LLLL",
// CR LF; HHHH and LLLL are the high and low 16 bits of location in upper-case hexadecimal.
// FormatErrorReport(11, 10200, 0x1A2B3C4D) is
//   "\r\nDivision by zero in line 10200 of module VARDELN  at address 1A2B:3C4D\r\n".
std::string FormatErrorReport(int number, unsigned line, std::uint32_t location);

}  // namespace vardeln::control
