// What every host does with a redirected standard output, and the host of a run that no
// combination can reach (standard input and output both redirected, no signals: a scripted
// run under node). A present hands the console's gathered bytes on; once the output has lost
// bytes, the next present or break check ends the run (runtime::OutputLost), and the host
// that runs the session catches it.
#pragma once

#include "console/byte_sink.h"
#include "console/console.h"
#include "control/run_control.h"
#include "frontend/keyboard_host.h"

namespace vardeln::frontend {

// The console's gathered bytes to `output`, flushed; throws runtime::OutputLost once the
// output has lost bytes.
void SendStreamOn(console::Console& console, console::StreamSink& output);
// Throws runtime::OutputLost once `output` has lost bytes.
void CheckStream(const console::StreamSink& output);

// Only the run's own ends come to a scripted run: no combination can be typed, there is no
// printer and no pause before the end-of-run key (which a scripted run does not wait for).
class ScriptHost : public control::RunHost, public KeyboardHost {
 public:
  ScriptHost(console::Console& console, console::StreamSink& output)
      : console_(console), output_(output) {}

  // The run control whose break check this host runs: made with this host, before the run.
  void set_run(control::RunControl& run) { run_ = &run; }

  control::RunEvents TakeEvents() override { return {}; }
  void WaitWhilePaused() override {}
  void SetPrinterEcho(bool) override {}
  void DropPrinter() override {}
  bool ShortPause() override { return true; }

  void Present() override { SendStreamOn(console_, output_); }
  void CheckBreak() override;

 private:
  console::Console& console_;
  console::StreamSink& output_;
  control::RunControl* run_ = nullptr;
};

}  // namespace vardeln::frontend
