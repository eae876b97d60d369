#include "process/process_host.h"

#include <time.h>

#include <utility>

#include "runtime/fault.h"
#include "terminal/fd_input_channel.h"

namespace vardeln::process {
namespace {

// Long enough that a key pressed together with the fault does not answer the prompt.
constexpr long kShortPauseNanoseconds = 250'000'000;

}  // namespace

ProcessHost::ProcessHost(console::Console& console, terminal::SignalWatch& signals,
                         terminal::Terminal* terminal, terminal::TerminalKeyboard* keys,
                         std::function<void()> present)
    : console_(console),
      signals_(signals),
      terminal_(terminal),
      keys_(keys),
      present_(std::move(present)) {}

control::RunEvents ProcessHost::TakeEvents() {
  control::RunEvents events = Handle(signals_.Take());
  events.printer_key = std::exchange(printer_key_during_pause_, false) || events.printer_key;
  return events;
}

control::RunEvents ProcessHost::Handle(const terminal::SignalEvents& events) {
  if (events.has(terminal::kTerminateEvent)) throw runtime::Terminate(events.terminate_signal);
  if (events.has(terminal::kSuspendEvent)) {
    if (terminal_) {
      terminal_->Suspend(console_.screen());
    } else {
      signals_.StopProcess();
    }
  }
  if (terminal_ && events.has(terminal::kContinueEvent)) terminal_->Resume();
  if (terminal_ && events.has(terminal::kResizeEvent)) terminal_->Resize();
  if (events.has(terminal::kContinueEvent) || events.has(terminal::kResizeEvent)) present_();
  return {.break_key = events.has(terminal::kBreakEvent),
          .pause_key = events.has(terminal::kPauseEvent),
          .printer_key = events.has(terminal::kPrinterEchoEvent)};
}

void ProcessHost::WaitWhilePaused() {
  present_();
  if (!keys_) {
    // Without a terminal keyboard only the break ends the pause.
    terminal::FdInputChannel wake_only(-1, signals_.wake_fd());
    for (;;) {
      wake_only.Wait(-1);
      if (BreakEndsPause()) return;
    }
  }
  keys_->StartFreshKeys();
  for (;;) {
    if (const auto key = keys_->ReadFreshKeyOrWake()) {
      if (key->code != console::KeyCode::kInsert) return;
      continue;
    }
    if (BreakEndsPause()) return;
  }
}

bool ProcessHost::BreakEndsPause() {
  const control::RunEvents own = Handle(signals_.Take());
  if (own.printer_key) printer_key_during_pause_ = true;
  if (!own.break_key) return false;
  // The break is spent on the pause: output need not give way to it any more.
  signals_.ClearBreakStop();
  return true;
}

void ProcessHost::SetPrinterEcho(bool on) {
  if (on) {
    printer_ = std::make_unique<terminal::PrintQueue>(
        terminal::PrinterWait{.stop_fd = signals_.stop_fd(), .child_fd = signals_.child_fd()});
    console_.SetPrinter(printer_.get());
    return;
  }
  console_.SetPrinter(nullptr);
  if (!printer_) return;
  std::unique_ptr<terminal::PrintQueue> queue = std::move(printer_);
  queue->Close();
}

void ProcessHost::DropPrinter() {
  console_.SetPrinter(nullptr);
  printer_.reset();
}

void ProcessHost::ShortPause() {
  present_();
  timespec pause{0, kShortPauseNanoseconds};
  while (::nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace vardeln::process
