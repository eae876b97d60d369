// The console: one print position that moves left to right and top to bottom, and the
// operations that write items, separators, tabs, clears and colours through it.
//
// Output goes to the screen model, or, when standard output is redirected, to that stream
// instead (code page 437 bytes as UTF-8, a line end as CR LF, with the stream's own column
// count for the fit, zone and tab rules). While printer echo is on, every byte that is
// written also goes to the printer. The console never touches a file descriptor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/screen.h"

namespace vardeln::console {

// What follows an item.
enum class PrintSeparator : std::uint8_t {
  Semicolon,  // nothing
  Comma,      // the next 14-column print zone, or a line end when it does not fit
  LineEnd,    // end the line
};

// A one-character text made from a byte value; outside 0..255: runtime::Fault 5.
std::string CharacterText(int code);

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Sends output to a redirected standard output instead of the screen (null: the screen).
  void RedirectOutput(ByteSink* stream);
  bool output_redirected() const { return stream_ != nullptr; }
  // Printer echo: while a printer is set, written bytes are also sent to it.
  void SetPrinter(ByteSink* printer) { printer_ = printer; }
  ByteSink* printer() const { return printer_; }

  // The print position of the output in use. On a redirected stream the row stays 1.
  int Row() const { return stream_ ? 1 : screen_.row(); }
  int Column() const { return stream_ ? stream_column_ : screen_.column(); }

  // Writes one byte at the print position. Byte 13 ends the line; every other byte is a glyph.
  void PutChar(std::uint8_t b);
  // Ends the line: column 1 of the next row, scrolling rows 1 to 24 below row 24.
  void NewLine();
  // Puts the screen's print position at row 1..24, column 1..80 without writing.
  void SetPrintPosition(int row, int column);
  // Writes the text as one item (moved to the next row when it does not fit), then the
  // separator.
  void PrintText(std::string_view text, PrintSeparator separator);
  // Moves the print position to a column, with blanks; a column left of it is on the next row.
  void TabTo(int column);
  // Blanks rows 1 to 24, writes row 25 again (the function-key row while that is on) and
  // puts the print position at row 1, column 1.
  void ClearScreen();
  // Sets the colours of what is written next: foreground 0..31 (16 and up blink),
  // background 0..15. Outside those ranges: runtime::Fault 5.
  void SetColor(int foreground, int background);

  // The function-key row on row 25 (switched by Ctrl+T in keyboard entry).
  void SetFunctionKeyRow(bool on);
  bool function_key_row() const { return function_key_row_; }

  // Writes one byte to the standard output as the system's own character output does: on the
  // screen at the print position like a teletype (CR to column 1, LF down one row, wrapping
  // at once after column 80); on a redirected stream as it stands. The run-time error report,
  // "*Break*" and the end-of-run prompt use it.
  void WriteStandardOutput(std::uint8_t b);
  void WriteStandardOutput(std::string_view text);
  // The bell: byte 7 to the standard output. On the screen it is counted for the terminal.
  void Bell();
  int TakeBells();

  // The accepted entry line goes once more to the redirected stream or to the printer, from
  // its first byte, without touching the screen (keyboard entry uses these at Enter).
  void StreamText(std::string_view cp437_bytes);
  void StreamNewLine();
  void PrinterText(std::string_view cp437_bytes);

  // Redirected output gathers in the console, as UTF-8, and goes on to the stream a piece at
  // a time: when a piece is full and here. Whoever needs the stream's bytes (a present, the
  // end of the run) calls this first; what is not flushed goes with the console.
  void FlushStream();

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  void WriteItem(std::string_view item);
  void ApplySeparator(PrintSeparator separator);
  void WriteFunctionKeyRow();
  void StreamGlyph(std::uint8_t b);
  void StreamBytes(std::string_view utf8);
  // Gathers the UTF-8 of an item that fits on the row; false, with nothing gathered, when it
  // holds a control byte.
  bool StreamItem(std::string_view cp437_bytes);

  Screen screen_;
  ByteSink* stream_ = nullptr;
  ByteSink* printer_ = nullptr;
  int stream_column_ = 1;
  // Most items are a byte or a few: gathering them here saves a call into the stream for
  // each, which costs more than the item itself.
  std::array<char, 4096> stream_piece_;
  std::size_t stream_piece_used_ = 0;
  bool function_key_row_ = false;
  int bells_ = 0;
};

}  // namespace vardeln::console
