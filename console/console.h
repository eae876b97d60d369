// The console: one print position that moves left to right and top to bottom, and the
// operations that write items, separators, tabs, clears and colours through it.
//
// Output goes to one of two outputs, picked for the run: the screen model, or, when standard
// output is redirected, that stream instead (code page 437 bytes as UTF-8, a line end as
// CR LF, with the stream's own column count for the fit, zone and tab rules). While printer
// echo is on, the printer takes a copy of what is written. The console never touches a file
// descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/output.h"
#include "console/printer_echo.h"
#include "console/screen.h"
#include "console/screen_output.h"
#include "console/stream_output.h"

namespace vardeln::console {

// A one-character text made from a byte value; outside 0..255: runtime::Fault 5.
std::string CharacterText(int code);

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Sends output to a redirected standard output instead of the screen (null: the screen).
  void RedirectOutput(ByteSink* stream);
  bool output_redirected() const { return output_ == &stream_output_; }
  // Printer echo: while a printer is set, written bytes are also sent to it.
  void SetPrinter(ByteSink* printer) { echo_.set_printer(printer); }
  ByteSink* printer() const { return echo_.printer(); }

  // The print position of the output in use. On a redirected stream the row stays 1.
  int Row() const { return output_->row(); }
  int Column() const { return output_->column(); }

  // Writes one byte at the print position. Byte 13 ends the line; every other byte is a glyph.
  void PutChar(std::uint8_t b) { output_->PutChar(b); }
  // PutChar of each byte in order: no line-fit rule, the bytes wrap after column 80.
  void PutChars(std::string_view bytes) { output_->PutChars(bytes); }
  // Ends the line: column 1 of the next row, scrolling rows 1 to 24 below row 24.
  void NewLine() { output_->NewLine(); }
  // Puts the screen's print position at row 1..24, column 1..80 without writing.
  void SetPrintPosition(int row, int column) { screen_.set_position(row, column); }
  // Writes the text as one item (moved to the next row when it does not fit), then the
  // separator.
  void PrintText(std::string_view text, PrintSeparator separator) {
    output_->PrintText(text, separator);
  }
  // PrintText(text, Semicolon) `count` times: a frame's rule of one glyph goes as one run.
  void PrintRepeated(std::string_view text, int count) { output_->PrintRepeated(text, count); }
  // Moves the print position to a column, with blanks; a column left of it is on the next row.
  void TabTo(int column) { output_->TabTo(column); }
  // Blanks rows 1 to 24 of the screen, writes row 25 again (the function-key row while that
  // is on) and puts the screen's print position at row 1, column 1.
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
  void WriteStandardOutput(std::uint8_t b) { output_->WriteStandardOutput(b); }
  void WriteStandardOutput(std::string_view text);
  // The bell: byte 7 to the standard output. On the screen it is counted for the terminal.
  void Bell() { output_->Bell(); }
  int TakeBells() { return screen_output_.TakeBells(); }

  // The line keyboard entry accepted goes once more, from its first byte, to a redirected
  // stream and to the printer; on the screen it stands already.
  void WriteAcceptedLine(std::string_view cp437_bytes) { output_->WriteAcceptedLine(cp437_bytes); }

  // Redirected output gathers in the console, as UTF-8, and goes on to the stream when its
  // buffer is nearly full and here. Whoever needs the stream's bytes (a present, the end of
  // the run) calls this first; what is not flushed goes with the console.
  void FlushStream() { stream_output_.Flush(); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  void WriteFunctionKeyRow();

  Screen screen_;
  PrinterEcho echo_;
  ScreenOutput screen_output_{screen_, echo_};
  StreamOutput stream_output_{echo_};
  Output* output_ = &screen_output_;
  bool function_key_row_ = false;
};

}  // namespace vardeln::console
