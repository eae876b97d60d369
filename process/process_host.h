// The platform side of run control for a real process: signals become the break, pause and
// printer-echo events; the terminal is given back and taken again around a stop and redrawn
// after a resize; printer echo goes to the print queue.
#pragma once

#include <functional>
#include <memory>

#include "console/console.h"
#include "control/run_control.h"
#include "terminal/print_queue.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"
#include "terminal/terminal_keyboard.h"

namespace vardeln::process {

class ProcessHost : public control::RunHost {
 public:
  // `terminal` may be null (no screen); `keys` is the terminal keyboard, or null when keys
  // do not come from a terminal. `present` shows the screen and flushes output.
  ProcessHost(console::Console& console, terminal::SignalWatch& signals,
              terminal::Terminal* terminal, terminal::TerminalKeyboard* keys,
              std::function<void()> present);

  control::RunEvents TakeEvents() override;
  // Only a key typed during the pause ends it, and only that key is consumed: keys typed
  // before it and after it stay typed ahead. Insert is consumed without ending it (Alt and
  // the lock keys alone send nothing to a terminal; Alt with a key is that key).
  void WaitWhilePaused() override;
  void SetPrinterEcho(bool on) override;
  void DropPrinter() override;
  void ShortPause() override;

 private:
  // Acts on what concerns the process and the terminal; returns the run's own events.
  control::RunEvents Handle(const terminal::SignalEvents& events);
  // The pause's own events: the printer combination is kept for the next check, a second
  // pause does nothing. True when a break ended the pause.
  bool BreakEndsPause();

  console::Console& console_;
  terminal::SignalWatch& signals_;
  terminal::Terminal* terminal_;
  terminal::TerminalKeyboard* keys_;
  std::function<void()> present_;
  std::unique_ptr<terminal::PrintQueue> printer_;
  bool printer_key_during_pause_ = false;
};

}  // namespace vardeln::process
