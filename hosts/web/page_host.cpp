#include "hosts/web/page_host.h"

#include "app/session.h"
#include "frontend/terminal_size.h"
#include "frontend/timing.h"
#include "hosts/web/js_bridge.h"
#include "vt/terminal_caps.h"

namespace vardeln::hosts::web_host {
namespace {

// The page's terminal shows exactly the 80 x 25 screen.
constexpr frontend::TerminalSize kPageTerminal{console::kScreenHeight, console::kScreenWidth};

}  // namespace

void PrinterPane::Flush() {
  WritePrinter(pending_);
  pending_.clear();
}

PageHost::PageHost(console::Console& console, PageInput& input, console::StandardStreams streams)
    : console_(console),
      input_(input),
      renderer_(vt::TerminalCaps::Fallback()),
      run_(app::MakeRunControl(console, streams, *this)) {}

void PageHost::Present() {
  WriteScreen(renderer_.Render(console_.screen(), console_.TakeBells(), kPageTerminal));
  if (console::ByteSink* printer = console_.printer()) printer->Flush();
}

control::RunEvents PageHost::TakeEvents() {
  PullPageEvents(input_);
  return input_.TakeRunEvents();
}

void PageHost::WaitWhilePaused() {
  Present();
  PullPageEvents(input_);
  while (input_.paused()) {
    WaitForPageEvent();
    PullPageEvents(input_);
  }
}

void PageHost::SetPrinterEcho(bool on) {
  if (!on) printer_.Flush();
  console_.SetPrinter(on ? &printer_ : nullptr);
  ShowPrinterEcho(on);
}

void PageHost::DropPrinter() {
  if (console_.printer() == nullptr) return;
  printer_.Flush();
  console_.SetPrinter(nullptr);
  ShowPrinterEcho(false);
}

bool PageHost::ShortPause() {
  Present();
  SleepMilliseconds(static_cast<int>(frontend::kEndOfRunPause.count()));
  return true;
}

}  // namespace vardeln::hosts::web_host
