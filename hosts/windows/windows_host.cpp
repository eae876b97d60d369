#include "hosts/windows/windows_host.h"

#include <utility>

#include "app/session.h"
#include "frontend/script_host.h"
#include "frontend/stream_keyboard.h"
#include "frontend/timing.h"
#include "runtime/fault.h"

namespace vardeln::windows {

WindowsHost::WindowsHost(console::Console& console, console::StandardStreams streams,
                         ControlWatch& control, WindowsHostParts parts)
    : console_(console),
      control_(control),
      parts_(std::move(parts)),
      run_(app::MakeRunControl(console, streams, *this)) {
  if (parts_.console_keys != nullptr) {
    auto keys = std::make_unique<ConsoleKeyboard>(*parts_.console_keys, *this);
    console_keyboard_ = keys.get();
    keyboard_ = std::move(keys);
    return;
  }
  keyboard_ = std::make_unique<frontend::StreamKeyboard>(*parts_.stdin_stream, *this);
}

void WindowsHost::Show(bool flush_stream) {
  const int bells = console_.TakeBells();
  if (parts_.screen != nullptr) parts_.screen->Present(console_.screen(), bells, present_kind_);
  if (parts_.stdout_stream != nullptr) {
    if (flush_stream) {
      frontend::SendStreamOn(console_, *parts_.stdout_stream);
    } else {
      frontend::CheckStream(*parts_.stdout_stream);
    }
  }
  if (console::ByteSink* printer = console_.printer()) printer->Flush();
}

void WindowsHost::Present() {
  // Before a wait for input. What has been written must be out before a wait for a pipe's
  // writer, who may be waiting for it; a read that returns at once needs nothing sent, so a
  // redirected input from a file sends the output in the console's large pieces, as the
  // Unix program does.
  const bool waits = parts_.stdin_stream == nullptr || parts_.stdin_stream->MayBlock();
  Show(waits);
}

void WindowsHost::CheckBreak() {
  if (parts_.stdout_stream != nullptr) frontend::CheckStream(*parts_.stdout_stream);
  run_.CheckBreak();
}

void WindowsHost::HandleControl(control::RunEvents& events) {
  const ControlEvents control = control_.Take();
  if (control.terminate()) throw runtime::Terminate(static_cast<int>(control.terminate_event));
  if (console_keyboard_ != nullptr) {
    // After the key records read so far, which came before it.
    if (control.ctrl_c) console_keyboard_->queue().TakeKey(console::Key::Character(3));
    if (control.break_key) console_keyboard_->queue().TakeBreak();
  } else if (control.ctrl_c || control.break_key) {
    events.break_key = true;
  }
  if (console_keyboard_ != nullptr && console_keyboard_->queue().TakeResize() &&
      parts_.screen != nullptr) {
    parts_.screen->Resize();
    Show();
  }
}

control::RunEvents WindowsHost::TakeEvents() {
  control::RunEvents events;
  if (console_keyboard_ != nullptr) console_keyboard_->Pull();
  HandleControl(events);
  if (console_keyboard_ == nullptr) return events;
  const control::RunEvents keys = console_keyboard_->queue().TakeRunEvents();
  events.break_key = events.break_key || keys.break_key;
  events.pause_key = keys.pause_key;
  events.printer_key = keys.printer_key;
  return events;
}

void WindowsHost::WaitWhilePaused() {
  Show();
  // Only the console's keys pause; without them there is nothing to wait for.
  if (console_keyboard_ == nullptr) return;
  control::RunEvents ignored;
  for (;;) {
    console_keyboard_->Pull();
    HandleControl(ignored);
    if (!console_keyboard_->queue().paused()) return;
    console_keyboard_->WaitAndPull();
  }
}

void WindowsHost::SetPrinterEcho(bool on) {
  if (on) {
    printer_ = std::make_unique<PrintJob>(parts_.spooler());
    console_.SetPrinter(printer_.get());
    return;
  }
  console_.SetPrinter(nullptr);
  if (!printer_) return;
  std::unique_ptr<PrintJob> job = std::move(printer_);
  job->Close();
}

void WindowsHost::DropPrinter() {
  console_.SetPrinter(nullptr);
  printer_.reset();
}

bool WindowsHost::ShortPause() {
  // A key is awaited under the prompt from now to the end of the run: a window too small for
  // the screen shows it too.
  present_kind_ = frontend::PresentKind::kPrompt;
  Show();
  ::Sleep(static_cast<DWORD>(frontend::kEndOfRunPause.count()));
  return true;
}

}  // namespace vardeln::windows
