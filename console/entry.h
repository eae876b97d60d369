// Entry statements: a prompt, "? ", one line from the line editor, and its conversion into a
// number or a text. A line that does not convert is refused ("Redo from start", after
// "Overflow" or "Type mismatch" where that is the cause) and the entry starts over at
// column 1 below the typed line; the caller's label is not repeated. The variable is written
// only when a line has been accepted.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/standard_streams.h"
#include "runtime/extended.h"

namespace vardeln::console {

enum EntryFlags : unsigned {
  NoFlags = 0,
  NoQuestionMark = 1u << 0,  // no "? " after the prompt
  StayOnRow = 1u << 1,       // no line end after Enter: printing goes on after the typed text
};

class Entry {
 public:
  Entry(Console& console, Keyboard& keyboard, StandardStreams streams);

  void InputNumber(std::string_view prompt, unsigned flags, runtime::Single& variable);
  void InputText(std::string_view prompt, unsigned flags, std::string& variable);

 private:
  // Runs prompt, editing and the end of the line; returns the accepted line.
  std::string ReadLine(std::string_view prompt, unsigned flags);
  void Refuse(std::string_view message);

  Console& console_;
  Keyboard& keyboard_;
  StandardStreams streams_;
};

}  // namespace vardeln::console
