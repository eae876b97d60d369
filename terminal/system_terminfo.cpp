// The terminfo source of TerminalCaps for the TERM of the run. Apart from terminal_caps.cpp,
// so that the control strings build without terminfo where there is none (the browser).
#include "terminal/terminal_caps.h"
#include "terminal/terminfo.h"

namespace vardeln::terminal {

TerminfoSource SystemTerminfo() {
  TerminfoSource source;
  source.available = TerminfoAvailable();
  source.string = [](const char* name) { return TerminfoString(name); };
  source.number = [](const char* name) { return TerminfoNumber(name); };
  source.with_parameters = [](const std::string& capability, int first, int second) {
    return TerminfoWithParameters(capability, first, second);
  };
  return source;
}

}  // namespace vardeln::terminal
