// The program's entry points for the page and for node: a run on the page's screen and
// keys, a scripted run over standard input and output, and the key names of the page's key
// table.
#include <exception>
#include <string>

#include "app/session.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "control/run_control.h"
#include "frontend/keyboard_host.h"
#include "frontend/stream_keyboard.h"
#include "hosts/web/js_bridge.h"
#include "hosts/web/key_names.h"
#include "hosts/web/page_host.h"
#include "hosts/web/page_input.h"
#include "hosts/web/page_keyboard.h"
#include "hosts/web/script_streams.h"

namespace vardeln::hosts::web_host {
namespace {

// A redirected standard output that lost bytes ends the run at the next check.
class OutputLost : public std::exception {
 public:
  const char* what() const noexcept override { return "standard output lost"; }
};

// Only the run's own ends come to a scripted run: no combination can be typed. A present
// sends the output on.
class ScriptHost : public control::RunHost, public frontend::KeyboardHost {
 public:
  ScriptHost(console::Console& console, ScriptOutput& output, console::StandardStreams streams)
      : console_(console), output_(output), run_(app::MakeRunControl(console, streams, *this)) {}

  control::RunEvents TakeEvents() override { return {}; }
  void WaitWhilePaused() override {}
  void SetPrinterEcho(bool) override {}
  void DropPrinter() override {}
  bool ShortPause() override { return true; }

  void Present() override {
    console_.FlushStream();
    output_.Flush();
    if (output_.error() != 0) throw OutputLost();
  }
  void CheckBreak() override {
    if (output_.error() != 0) throw OutputLost();
    run_.CheckBreak();
  }

  control::RunControl& run() { return run_; }

 private:
  console::Console& console_;
  ScriptOutput& output_;
  control::RunControl run_;
};

void RunPage() {
  console::Console console;
  PageInput input;
  const console::StandardStreams streams{.input_is_console = true, .output_is_console = true};
  PageHost host(console, input, streams);
  PageKeyboard keyboard(input, host);
  app::RunSession(console, keyboard, streams, host.run());
  host.Present();
}

int RunScripted() {
  const console::StandardStreams streams{.input_is_console = false, .output_is_console = false};
  console::Console console;
  ScriptOutput output;
  console.RedirectOutput(&output);
  ScriptHost host(console, output, streams);
  ScriptInput input;
  frontend::StreamKeyboard keyboard(input, host);
  try {
    app::RunSession(console, keyboard, streams, host.run());
  } catch (const OutputLost&) {
  }
  console.FlushStream();
  output.Flush();
  return output.error();
}

}  // namespace
}  // namespace vardeln::hosts::web_host

extern "C" {

// One run on the page, to its end (the page then starts the next one).
void vardeln_run_page() {
  vardeln::hosts::web_host::RunPage();
}

// One scripted run; 0, or the error number of a failed write to standard output.
int vardeln_run_scripted() {
  return vardeln::hosts::web_host::RunScripted();
}

// The key code of an extended key's name, -1 for an unknown name.
int vardeln_key_code(const char* name) {
  const auto code = vardeln::hosts::web_host::KeyCodeNamed(name);
  return code ? static_cast<int>(*code) : -1;
}
}
