// The records of the console's input buffer, read with ReadConsoleInputW: key events and
// window size changes go on to the keyboard, focus, menu and mouse events are dropped. A wait
// ends at a record or at the control handler's wake event.
#pragma once

#include <windows.h>

#include <vector>

#include "hosts/windows/console_keyboard.h"

namespace vardeln::windows {

// The input buffer's mode for the run, and back: key and window events only, no processed
// input (Ctrl+C is a key), no line input or echo, no mouse; quick edit as it was.
class ConsoleInputMode {
 public:
  // Throws std::system_error when the mode cannot be read or set.
  explicit ConsoleInputMode(HANDLE input);
  ~ConsoleInputMode();
  ConsoleInputMode(const ConsoleInputMode&) = delete;
  ConsoleInputMode& operator=(const ConsoleInputMode&) = delete;

 private:
  HANDLE input_;
  DWORD saved_ = 0;
};

class ConsoleRecordSource : public ConsoleRecords {
 public:
  ConsoleRecordSource(HANDLE input, HANDLE wake) : input_(input), wake_(wake) {}

  // Throw std::system_error when the console cannot be read.
  bool Wait() override;
  void Read(std::vector<ConsoleRecord>& out) override;

 private:
  HANDLE input_;
  HANDLE wake_;
  std::vector<INPUT_RECORD> buffer_ = std::vector<INPUT_RECORD>(128);
};

}  // namespace vardeln::windows
