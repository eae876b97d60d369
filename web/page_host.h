// The page's side of run control: the combinations come from the page's key events, the
// pause waits for the page's next key, printer echo goes to the page's printer pane.
#pragma once

#include <functional>
#include <string>

#include "console/byte_sink.h"
#include "console/console.h"
#include "control/run_control.h"
#include "web/page_input.h"

namespace vardeln::web {

// The printer pane: echoed text gathers here and goes to the page at every present.
class PrinterPane : public console::ByteSink {
 public:
  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override;

 private:
  std::string pending_;
};

class PageHost : public control::RunHost {
 public:
  // `present` shows the screen and hands printed text on.
  PageHost(console::Console& console, PageInput& input, std::function<void()> present);

  control::RunEvents TakeEvents() override;
  void WaitWhilePaused() override;
  void SetPrinterEcho(bool on) override;
  // What was echoed up to the end stays in the pane.
  void DropPrinter() override;
  void ShortPause() override;

 private:
  console::Console& console_;
  PageInput& input_;
  std::function<void()> present_;
  PrinterPane printer_;
};

}  // namespace vardeln::web
