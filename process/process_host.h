// The platform side of run control for a real process: signals become the break, pause and
// printer-echo events; the terminal is given back and taken again around a stop and redrawn
// after a resize; printer echo goes to the print queue.
#pragma once

#include <functional>
#include <memory>

#include "console/console.h"
#include "runtime/run_control.h"
#include "terminal/input_channel.h"
#include "terminal/print_queue.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"

namespace vardeln::process {

class ProcessHost : public runtime::RunHost {
 public:
  // `terminal` may be null (no screen); `keys` is the channel of a terminal keyboard, or null
  // when keys do not come from a terminal. `present` shows the screen and flushes output.
  ProcessHost(console::Console& console, terminal::SignalWatch& signals,
              terminal::Terminal* terminal, terminal::InputChannel* keys,
              std::function<void()> present);

  runtime::RunEvents TakeEvents() override;
  void WaitWhilePaused() override;
  void SetPrinterEcho(bool on) override;
  void DropPrinter() override;
  void ShortPause() override;

 private:
  // Acts on what concerns the process and the terminal; returns the run's own events.
  runtime::RunEvents Handle(const terminal::SignalEvents& events);

  console::Console& console_;
  terminal::SignalWatch& signals_;
  terminal::Terminal* terminal_;
  terminal::InputChannel* keys_;
  std::function<void()> present_;
  std::unique_ptr<terminal::PrintQueue> printer_;
  bool printer_key_during_pause_ = false;
};

}  // namespace vardeln::process
