// What gives the console back where the run cannot: a fault of the program itself (an
// unhandled exception, the Windows form of a fatal signal), or a close, log-off or shutdown
// whose run did not end within the handler's grace. The console's parts note what they saved
// here when they take the console over, and clear it when they have given it back; the
// restore only sets modes, the cursor and the colours, with calls that need no memory.
#pragma once

#include <windows.h>

namespace vardeln::windows {

void NoteSavedOutput(HANDLE output, DWORD mode, CONSOLE_CURSOR_INFO cursor, WORD attributes);
void ClearSavedOutput();
void NoteSavedInput(HANDLE input, DWORD mode);
void ClearSavedInput();

// Gives back what is noted. Safe on any thread, at any time.
void RestoreSavedConsole() noexcept;

// While one lives, an unhandled exception gives the console back before Windows ends the
// process as it would have.
class CrashRestore {
 public:
  CrashRestore();
  ~CrashRestore();
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

}  // namespace vardeln::windows
