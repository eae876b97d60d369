// Where the console writes: the screen, or a redirected standard output in its place. The
// console picks one when the run starts (Console::RedirectOutput) and hands every operation
// to it; the rules of the print position are written once, in PrintRules, over both.
#pragma once

#include <cstdint>
#include <string_view>

namespace vardeln::console {

// What follows an item.
enum class PrintSeparator : std::uint8_t {
  Semicolon,  // nothing
  Comma,      // the next 14-column print zone, or a line end when it does not fit
  LineEnd,    // end the line
};

class Output {
 public:
  virtual ~Output() = default;

  // The print position on this output. A redirected stream has only a column; its row is 1.
  virtual int row() const = 0;
  virtual int column() const = 0;

  // The console operations (console.h says what each does).
  virtual void PutChar(std::uint8_t b) = 0;
  virtual void PutChars(std::string_view bytes) = 0;
  virtual void NewLine() = 0;
  virtual void PrintText(std::string_view text, PrintSeparator separator) = 0;
  virtual void PrintRepeated(std::string_view text, int count) = 0;
  virtual void TabTo(int column) = 0;
  virtual void WriteStandardOutput(std::uint8_t b) = 0;
  virtual void Bell() = 0;
  // The line keyboard entry accepted, once more from its first byte: the stream takes it; the
  // screen shows it already.
  virtual void WriteAcceptedLine(std::string_view line) = 0;
};

}  // namespace vardeln::console
