#include "hosts/windows/emergency_restore.h"

#include <atomic>

namespace vardeln::windows {
namespace {

// The one copy a fault's filter and the control handler's thread can reach: they get no
// argument from Windows.
struct Saved {
  std::atomic<HANDLE> output{nullptr};
  std::atomic<DWORD> output_mode{0};
  std::atomic<DWORD> cursor_size{0};
  std::atomic<bool> cursor_visible{true};
  std::atomic<WORD> attributes{0};
  std::atomic<HANDLE> input{nullptr};
  std::atomic<DWORD> input_mode{0};
};
Saved saved;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* /*exception*/) {
  RestoreSavedConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void NoteSavedOutput(HANDLE output, DWORD mode, CONSOLE_CURSOR_INFO cursor, WORD attributes) {
  saved.output_mode = mode;
  saved.cursor_size = cursor.dwSize;
  saved.cursor_visible = cursor.bVisible != 0;
  saved.attributes = attributes;
  saved.output = output;
}

void ClearSavedOutput() {
  saved.output = nullptr;
}

void NoteSavedInput(HANDLE input, DWORD mode) {
  saved.input_mode = mode;
  saved.input = input;
}

void ClearSavedInput() {
  saved.input = nullptr;
}

void RestoreSavedConsole() noexcept {
  if (const HANDLE input = saved.input.exchange(nullptr)) ::SetConsoleMode(input, saved.input_mode);
  if (const HANDLE output = saved.output.exchange(nullptr)) {
    ::SetConsoleMode(output, saved.output_mode);
    ::SetConsoleTextAttribute(output, saved.attributes);
    const CONSOLE_CURSOR_INFO cursor{saved.cursor_size, saved.cursor_visible ? TRUE : FALSE};
    ::SetConsoleCursorInfo(output, &cursor);
  }
}

CrashRestore::CrashRestore() : previous_(::SetUnhandledExceptionFilter(OnUnhandledException)) {}

CrashRestore::~CrashRestore() {
  ::SetUnhandledExceptionFilter(previous_);
}

}  // namespace vardeln::windows
