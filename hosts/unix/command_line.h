// The two command lines the program answers instead of running: `vardeln --version` and
// `vardeln --help`, each the only argument. Every other command line is ignored and the
// interactive program runs, as without one.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "posix/system_calls.h"

namespace vardeln::hosts::unix_host {

// The text to print for these arguments (argv without the program name), or nothing when the
// program is to run.
std::optional<std::string> OptionAnswer(std::span<const char* const> arguments);

// Writes the answer to standard output, as the run writes a redirected one (posix::FdSink):
// exit status 0, or 1 with a message on standard error when it cannot be written. A closed
// standard output is such a failure: the answer is written before the run's /dev/null stands
// in for closed descriptors, since an answer that goes nowhere is no answer.
int WriteAnswer(const std::string& answer,
                const posix::SystemCalls& calls = posix::PosixSystemCalls());

}  // namespace vardeln::hosts::unix_host
