// One run of the program over given parts: the main sequence, then whichever of its three
// ends it reaches (the normal end, a run-time error, the break), then the common end of the
// run. The process entry point and the tests share it.
#pragma once

#include "console/console.h"
#include "console/keyboard.h"
#include "console/standard_streams.h"
#include "control/run_control.h"

namespace vardeln::app {

// The run control of a session, over the statement groups of the main sequence.
control::RunControl MakeRunControl(console::Console& console, console::StandardStreams streams,
                                   control::RunHost& host);

// Runs to the end. A terminating signal (runtime::Terminate) and a failure of the platform
// (lost output, an unreadable input) leave it as their exceptions; every other way out ends
// here, and the process's exit code is 0 whichever way the run ended.
void RunSession(console::Console& console, console::Keyboard& keyboard,
                console::StandardStreams streams, control::RunControl& run);

}  // namespace vardeln::app
