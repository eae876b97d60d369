#include "web/page_host.h"

#include <utility>

#include "web/js_bridge.h"

namespace vardeln::web {
namespace {

// Long enough that a key pressed together with the fault does not answer the prompt.
constexpr int kShortPauseMilliseconds = 250;

}  // namespace

void PrinterPane::Flush() {
  WritePrinter(pending_);
  pending_.clear();
}

PageHost::PageHost(console::Console& console, PageInput& input, std::function<void()> present)
    : console_(console), input_(input), present_(std::move(present)) {}

control::RunEvents PageHost::TakeEvents() {
  PullPageEvents(input_);
  return input_.TakeRunEvents();
}

void PageHost::WaitWhilePaused() {
  present_();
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

void PageHost::ShortPause() {
  present_();
  SleepMilliseconds(kShortPauseMilliseconds);
}

}  // namespace vardeln::web
