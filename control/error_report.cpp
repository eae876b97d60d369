#include "control/error_report.h"

#include "runtime/messages.h"

namespace vardeln::control {
namespace {

void AppendHex4(std::string& out, std::uint32_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kDigits[(value >> shift) & 0xFU];
}

}  // namespace

std::string FormatErrorReport(int number, unsigned line, std::uint32_t location) {
  std::string report = "\r\n";
  report += runtime::MessageText(number);
  report += " in ";
  report += "line ";
  report += std::to_string(line);
  report += " of ";
  report += "module ";
  report += kModuleName;
  report += " at address ";
  AppendHex4(report, location >> 16);
  report += ':';
  AppendHex4(report, location & 0xFFFFU);
  report += "\r\n";
  return report;
}

}  // namespace vardeln::control
