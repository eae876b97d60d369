/*
 * Picks the text for an error number with a switch. The returned views refer to string literals,
 * which last as long as the program, so a caller may keep them.
 */
#include "runtime/messages.h"

#include "runtime/fault.h"

namespace vardeln::runtime {

std::string_view MessageText(int number) {
  switch (number) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kDivisionByZero:
      return "Division by zero";
    case kTypeMismatch:
      return "Type mismatch";
    case kDeviceTimeout:
      return "Device timeout";
    case kDeviceFault:
      return "Device fault";
    case kOutOfPaper:
      return "Out of paper";
    case kDeviceIoError:
      return "Device I/O error";
    case kInputPastEndOfFile:
      return "Input past end of file";
  }
  // Numbers without a case end here, so the text is never empty.
  return "Unprintable error";
}

}  // namespace vardeln::runtime
