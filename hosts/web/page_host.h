// The page's side of run control: the combinations come from the page's key events, the
// pause waits for the page's next key, printer echo goes to the page's printer pane.
#pragma once

#include <string>

#include "console/byte_sink.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "control/run_control.h"
#include "frontend/keyboard_host.h"
#include "hosts/web/page_input.h"
#include "vt/renderer.h"

namespace vardeln::hosts::web_host {

// The printer pane: echoed text gathers here and goes to the page at every present.
class PrinterPane : public console::ByteSink {
 public:
  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override;

 private:
  std::string pending_;
};

// The run's host on the page, made before the keyboard: it owns the run control, and shows
// the screen and the printed text at every present.
class PageHost : public control::RunHost, public frontend::KeyboardHost {
 public:
  PageHost(console::Console& console, PageInput& input, console::StandardStreams streams);

  control::RunEvents TakeEvents() override;
  void WaitWhilePaused() override;
  void SetPrinterEcho(bool on) override;
  // What was echoed up to the end stays in the pane.
  void DropPrinter() override;
  bool ShortPause() override;

  // The screen to the page's terminal, the printed text to the pane.
  void Present() override;
  void CheckBreak() override { run_.CheckBreak(); }

  control::RunControl& run() { return run_; }

 private:
  console::Console& console_;
  PageInput& input_;
  vt::Renderer renderer_;
  PrinterPane printer_;
  control::RunControl run_;
};

}  // namespace vardeln::hosts::web_host
