// Standard input, output and error as the run expects them: open. A process started with one
// of them closed (`vardeln <&-`) would otherwise hand that number to the next file it opens,
// and read its own signal pipe as input or write its messages into it.
#pragma once

#include "posix/system_calls.h"

namespace vardeln::posix {

// Opens /dev/null (for reading on 0, for writing on 1 and 2) on each of descriptors 0 to 2
// that is closed; call it before anything else opens a file. Throws std::system_error when
// /dev/null cannot be opened.
void OpenClosedStandardDescriptors(const SystemCalls& calls = PosixSystemCalls());

}  // namespace vardeln::posix
