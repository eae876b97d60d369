// The program as a Unix process: notes whether standard input and output are the terminal,
// takes the terminal and the signals over, runs the session, gives everything back, and
// returns the exit code.
#pragma once

namespace vardeln::hosts::unix_host {

// 0 however the run ends. A terminating signal ends the process by that signal once the
// terminal is given back; a standard output that cannot be written is reported on standard
// error (a closed pipe ends the process by SIGPIPE, as filters do). A terminal that cannot
// place the cursor is refused before anything is drawn on it: one line on standard error,
// exit status 3.
int RunProcess();

}  // namespace vardeln::hosts::unix_host
