// The program as a Windows process: notes whether standard input and output are the console,
// takes the console and its control events over, runs the session, gives everything back,
// and returns the exit code.
#pragma once

namespace vardeln::windows {

// 0 however the run ends. A close, log-off or shutdown event ends the run as a terminating
// signal does on Unix, with exit code kExitForcedEnd (control_handler.h) once the console is
// given back. A standard output that cannot be written, a standard input that cannot be read
// and a console call that fails (no console, a closed handle) are one line on standard error
// and exit code 1.
int RunProgram();

}  // namespace vardeln::windows
