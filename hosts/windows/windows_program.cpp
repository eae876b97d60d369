#include "hosts/windows/windows_program.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "app/session.h"
#include "console/console.h"
#include "console/standard_streams.h"
#include "hosts/windows/console_records.h"
#include "hosts/windows/console_screen.h"
#include "hosts/windows/control_handler.h"
#include "hosts/windows/emergency_restore.h"
#include "hosts/windows/handle_streams.h"
#include "hosts/windows/windows_host.h"
#include "hosts/windows/windows_spooler.h"
#include "runtime/fault.h"

namespace vardeln::windows {
namespace {

// How the process ends once everything has been given back.
struct Outcome {
  bool terminated = false;  // by a close, log-off or shutdown event
  DWORD output_error = 0;   // of a failed write to standard output
};

struct StreamFlushAtExit {
  console::Console& console;
  ~StreamFlushAtExit() { console.FlushStream(); }
};

// A standard handle, or the null device where the process has none, as a Unix process gets
// /dev/null for a closed descriptor.
class StandardHandle {
 public:
  StandardHandle(DWORD which, DWORD access) : handle_(::GetStdHandle(which)) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) return;
    handle_ = ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    owned_ = handle_ != INVALID_HANDLE_VALUE;
  }
  ~StandardHandle() {
    if (owned_) ::CloseHandle(handle_);
  }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool IsConsole() const {
    DWORD mode = 0;
    return ::GetConsoleMode(handle_, &mode) != 0;
  }

 private:
  HANDLE handle_;
  bool owned_ = false;
};

std::string WindowsMessage(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

Outcome Run(const StandardHandle& input, const StandardHandle& output, ControlWatch& control) {
  const console::StandardStreams streams{.input_is_console = input.IsConsole(),
                                         .output_is_console = output.IsConsole()};
  console::Console console;
  std::optional<HandleSink> stdout_stream;
  if (!streams.output_is_console) {
    stdout_stream.emplace(output.get());
    console.RedirectOutput(&*stdout_stream);
  }
  // What the console still holds reaches the stream also when a failure unwinds the run.
  const StreamFlushAtExit flush_at_exit{console};

  std::optional<ConsoleScreen> screen;
  if (streams.output_is_console) screen.emplace(output.get());
  std::optional<ConsoleInputMode> input_mode;
  std::optional<ConsoleRecordSource> console_keys;
  std::optional<HandleInputChannel> stdin_stream;
  if (streams.input_is_console) {
    input_mode.emplace(input.get());
    console_keys.emplace(input.get(), control.wake_event());
  } else {
    stdin_stream.emplace(input.get());
  }

  WindowsHost host(console, streams, control,
                   WindowsHostParts{.screen = screen ? &*screen : nullptr,
                                    .stdout_stream = stdout_stream ? &*stdout_stream : nullptr,
                                    .console_keys = console_keys ? &*console_keys : nullptr,
                                    .stdin_stream = stdin_stream ? &*stdin_stream : nullptr,
                                    .spooler = MakeWindowsSpooler});
  Outcome outcome;
  try {
    app::RunSession(console, host.keyboard(), streams, host.run());
  } catch (const runtime::Terminate&) {
    outcome.terminated = true;
  } catch (const runtime::OutputLost& lost) {
    outcome.output_error = static_cast<DWORD>(lost.error());
  }
  if (screen) screen->Finish(console.screen(), console.TakeBells());
  if (stdout_stream) {
    console.FlushStream();
    if (stdout_stream->failed() && outcome.output_error == 0)
      outcome.output_error = static_cast<DWORD>(stdout_stream->error());
  }
  return outcome;
}

}  // namespace

int RunProgram() {
  Outcome outcome;
  try {
    const StandardHandle input(STD_INPUT_HANDLE, GENERIC_READ);
    const StandardHandle output(STD_OUTPUT_HANDLE, GENERIC_WRITE);
    ControlWatch control(input.IsConsole());
    const CrashRestore crash_restore;
    try {
      outcome = Run(input, output, control);
    } catch (...) {
      control.RunEnded();
      throw;
    }
    control.RunEnded();
  } catch (const std::exception& failure) {
    // A console call that failed, an unreadable standard input, or a fault of the program
    // itself: the console has been given back by the unwinding.
    std::fprintf(stderr, "vardeln: %s\n", failure.what());
    return 1;
  }
  if (outcome.terminated) return static_cast<int>(kExitForcedEnd);
  if (outcome.output_error != 0) {
    std::fprintf(stderr, "vardeln: cannot write standard output: %s\n",
                 WindowsMessage(outcome.output_error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace vardeln::windows
