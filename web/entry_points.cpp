// The program's entry points for the page and for node: a run on the page's screen and
// keys, a scripted run over standard input and output, and the key names of the page's key
// table.
#include <exception>
#include <string>

#include "app/session.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "control/run_control.h"
#include "terminal/renderer.h"
#include "terminal/stream_keyboard.h"
#include "terminal/terminal_caps.h"
#include "web/js_bridge.h"
#include "web/key_names.h"
#include "web/page_host.h"
#include "web/page_input.h"
#include "web/page_keyboard.h"
#include "web/script_streams.h"

namespace vardeln::web {
namespace {

// The page's terminal shows exactly the 80 x 25 screen.
constexpr terminal::TerminalSize kPageTerminal{console::kScreenHeight, console::kScreenWidth};

// A redirected standard output that lost bytes ends the run at the next check.
class OutputLost : public std::exception {
 public:
  const char* what() const noexcept override { return "standard output lost"; }
};

// Only the run's own ends come to a scripted run: no combination can be typed.
class ScriptHost : public control::RunHost {
 public:
  control::RunEvents TakeEvents() override { return {}; }
  void WaitWhilePaused() override {}
  void SetPrinterEcho(bool) override {}
  void DropPrinter() override {}
  void ShortPause() override {}
};

void RunPage() {
  console::Console console;
  PageInput input;
  terminal::Renderer renderer(terminal::TerminalCaps::Fallback());
  auto present = [&] {
    WriteScreen(renderer.Render(console.screen(), console.TakeBells(), kPageTerminal));
    if (console::ByteSink* printer = console.printer()) printer->Flush();
  };
  control::RunControl* run_control = nullptr;
  auto check_break = [&] {
    if (run_control) run_control->CheckBreak();
  };
  const console::StandardStreams streams{.input_is_console = true, .output_is_console = true};
  PageKeyboard keyboard(input, present, check_break);
  PageHost host(console, input, present);
  control::RunControl run = app::MakeRunControl(console, keyboard, streams, host);
  run_control = &run;
  app::RunSession(console, keyboard, streams, run);
  present();
}

int RunScripted() {
  const console::StandardStreams streams{.input_is_console = false, .output_is_console = false};
  console::Console console;
  ScriptOutput output;
  console.RedirectOutput(&output);
  auto present = [&] {
    console.FlushStream();
    output.Flush();
    if (output.error() != 0) throw OutputLost();
  };
  control::RunControl* run_control = nullptr;
  auto check_break = [&] {
    if (output.error() != 0) throw OutputLost();
    if (run_control) run_control->CheckBreak();
  };
  ScriptInput input;
  terminal::StreamKeyboard keyboard(input, present, check_break);
  ScriptHost host;
  control::RunControl run = app::MakeRunControl(console, keyboard, streams, host);
  run_control = &run;
  try {
    app::RunSession(console, keyboard, streams, run);
  } catch (const OutputLost&) {
  }
  console.FlushStream();
  output.Flush();
  return output.error();
}

}  // namespace
}  // namespace vardeln::web

extern "C" {

// One run on the page, to its end (the page then starts the next one).
void vardeln_run_page() {
  vardeln::web::RunPage();
}

// One scripted run; 0, or the error number of a failed write to standard output.
int vardeln_run_scripted() {
  return vardeln::web::RunScripted();
}

// The key code of an extended key's name, -1 for an unknown name.
int vardeln_key_code(const char* name) {
  const auto code = vardeln::web::KeyCodeNamed(name);
  return code ? static_cast<int>(*code) : -1;
}
}
