// A scaffold entry point that drives the terminal layer end to end: it draws a framed screen
// with a pause prompt and waits for Enter, Ctrl+C or a signal. The real main sequence replaces
// it; keep it small until then.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/fd_sink.h"
#include "console/signals.h"
#include "console/standard_streams.h"
#include "console/terminal.h"

namespace {

using vardeln::console::Console;
using vardeln::console::PrintSeparator;

constexpr std::uint8_t kEnterKey = 13;
constexpr std::uint8_t kCtrlCKey = 3;

void Rule(Console& console, char left, char right) {
  console.PrintText(std::string(1, left), PrintSeparator::Semicolon);
  console.PrintText(std::string(77, '\xCD'), PrintSeparator::Semicolon);
  console.PrintText(std::string(1, right), PrintSeparator::LineEnd);
}

void FramedRow(Console& console, int column, const std::string& text) {
  console.PrintText("\xBA", PrintSeparator::Semicolon);
  console.TabTo(column);
  console.PrintText(text, PrintSeparator::Semicolon);
  console.TabTo(79);
  console.PrintText("\xBA", PrintSeparator::LineEnd);
}

void DrawFrame(Console& console) {
  console.ClearScreen();
  console.SetColor(2, 0);
  Rule(console, '\xC9', '\xBB');
  FramedRow(console, 2, "");
  FramedRow(console, 28, "Helmholtz Resonator Design");
  FramedRow(console, 2, "");
  Rule(console, '\xC8', '\xBC');
  console.PrintText("To Continue Press <ENTER>. ? ", PrintSeparator::Semicolon);
  console.screen().ShowCursor(vardeln::console::CursorShape::kUnderline);
}

enum class Outcome { kEnter, kBreak, kEndOfInput, kTerminate };

// Waits without busy looping for a key on standard input or a signal.
Outcome Wait(Console& console, vardeln::console::Terminal* terminal,
             vardeln::console::SignalWatch& signals, int& terminate_signal) {
  using vardeln::console::SignalEvents;
  for (;;) {
    if (terminal) terminal->Present(console.screen(), console.TakeBells());
    pollfd ready[2] = {{0, POLLIN, 0}, {signals.wake_fd(), POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Outcome::kEndOfInput;
    }
    if (ready[1].revents != 0) {
      const SignalEvents events = signals.Take();
      if (events.has(vardeln::console::kTerminateEvent)) {
        terminate_signal = events.terminate_signal;
        return Outcome::kTerminate;
      }
      if (events.has(vardeln::console::kBreakEvent)) return Outcome::kBreak;
      if (terminal && events.has(vardeln::console::kSuspendEvent)) {
        terminal->Suspend(console.screen());
      }
      if (terminal && events.has(vardeln::console::kContinueEvent)) terminal->Resume();
      if (terminal && events.has(vardeln::console::kResizeEvent)) terminal->Resize();
    }
    if (ready[0].revents == 0) continue;
    char bytes[64];
    const ssize_t n = read(0, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Outcome::kEndOfInput;
    for (ssize_t i = 0; i < n; ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b == kEnterKey) return Outcome::kEnter;
      if (b == kCtrlCKey) return Outcome::kBreak;
    }
  }
}

}  // namespace

int main() {
  const vardeln::console::StandardStreams streams{isatty(0) == 1, isatty(1) == 1};
  int terminate_signal = 0;
  {
    vardeln::console::SignalWatch signals;
    std::unique_ptr<vardeln::console::Terminal> terminal =
        vardeln::console::Terminal::OpenForStreams(streams, signals);
    vardeln::console::FdSink standard_output(1);
    Console console;
    if (!streams.output_is_console) console.RedirectOutput(&standard_output);
    DrawFrame(console);
    if (streams.input_is_console || streams.output_is_console) {
      const Outcome outcome = Wait(console, terminal.get(), signals, terminate_signal);
      if (outcome == Outcome::kBreak) console.WriteStandardOutput("*Break*");
    }
    standard_output.Flush();
    if (terminal) terminal->Finish(console.screen(), console.TakeBells());
  }
  if (terminate_signal != 0) vardeln::console::DieBySignal(terminate_signal);
  return 0;
}
