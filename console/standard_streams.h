// Whether standard input and standard output are the console (a terminal), noted once at
// the start of the run.
#pragma once

namespace vardeln::console {

struct StandardStreams {
  bool input_is_console = true;
  bool output_is_console = true;
};

}  // namespace vardeln::console
