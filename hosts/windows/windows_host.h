// The platform side of run control on Windows, and the run's keyboard: the combinations come
// from the console's key records and the control handler; the pause waits on the console;
// printer echo goes to the spooler; a window size change redraws. The host is made before the
// keyboard and the run control it owns, and is the KeyboardHost of that keyboard.
#pragma once

#include <functional>
#include <memory>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/standard_streams.h"
#include "control/run_control.h"
#include "frontend/input_channel.h"
#include "frontend/keyboard_host.h"
#include "frontend/present_kind.h"
#include "hosts/windows/console_keyboard.h"
#include "hosts/windows/console_screen.h"
#include "hosts/windows/control_handler.h"
#include "hosts/windows/handle_streams.h"
#include "hosts/windows/print_job.h"

namespace vardeln::windows {

// Where the run's parts are: each may be missing (null) where the stream is redirected.
struct WindowsHostParts {
  ConsoleScreen* screen = nullptr;             // standard output is the console
  HandleSink* stdout_stream = nullptr;         // standard output is redirected
  ConsoleRecords* console_keys = nullptr;      // standard input is the console
  HandleInputChannel* stdin_stream = nullptr;  // standard input is redirected
  // Makes the spooler of each print job.
  std::function<std::unique_ptr<Spooler>()> spooler;
};

class WindowsHost : public control::RunHost, public frontend::KeyboardHost {
 public:
  WindowsHost(console::Console& console, console::StandardStreams streams, ControlWatch& control,
              WindowsHostParts parts);

  console::Keyboard& keyboard() { return *keyboard_; }
  control::RunControl& run() { return run_; }

  void Present() override;
  void CheckBreak() override;

  control::RunEvents TakeEvents() override;
  void WaitWhilePaused() override;
  void SetPrinterEcho(bool on) override;
  void DropPrinter() override;
  bool ShortPause() override;

 private:
  // Presents, as present_kind_ says. `flush_stream` false keeps a redirected output's bytes
  // gathered (they go out when the console's buffer fills, at a later show or at the end).
  void Show(bool flush_stream = true);
  // The control handler's events: throws runtime::Terminate for a close, log-off or shutdown;
  // Ctrl+C is the line editor's Ctrl+C key and Ctrl+Break the break, both in the keys' queue
  // after the keys read so far; without keys from the console either is the break, into
  // `events`. Redraws after a resize.
  void HandleControl(control::RunEvents& events);

  console::Console& console_;
  ControlWatch& control_;
  WindowsHostParts parts_;
  std::unique_ptr<PrintJob> printer_;
  ConsoleKeyboard* console_keyboard_ = nullptr;  // keyboard_, when keys come from the console
  // What every present is for: the run's, and from the end-of-run prompt on (ShortPause) the
  // prompt's, so that each present while its key is awaited (the keyboard's, a redraw after
  // a resize) shows the prompt with the size notice.
  frontend::PresentKind present_kind_ = frontend::PresentKind::kRun;
  std::unique_ptr<console::Keyboard> keyboard_;
  control::RunControl run_;
};

}  // namespace vardeln::windows
