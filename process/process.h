// The program as a Unix process: notes whether standard input and output are the terminal,
// takes the terminal and the signals over, runs the session, gives everything back, and
// returns the exit code.
#pragma once

namespace vardeln::process {

// 0 however the run ends. A terminating signal ends the process by that signal once the
// terminal is given back; a standard output that cannot be written is reported on standard
// error (a closed pipe ends the process by SIGPIPE, as filters do).
int RunProcess();

}  // namespace vardeln::process
