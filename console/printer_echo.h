// Printer echo: a tee of what the console writes, sent to the printer while echo is on. The
// printer takes the glyphs as UTF-8 and a line end as CR LF, whichever output the console
// writes on; the bytes 13 and 10 of standard output go to it as they stand. What the outputs
// add of their own (a stream's line break after column 80, the bell) is not echoed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/byte_sink.h"
#include "console/cp437.h"

namespace vardeln::console {

class PrinterEcho {
 public:
  // Null: echo off.
  void set_printer(ByteSink* printer) { printer_ = printer; }
  ByteSink* printer() const { return printer_; }
  bool on() const { return printer_ != nullptr; }

  void Glyph(std::uint8_t b) {
    if (printer_) printer_->Write(Cp437ToUtf8(b));
  }
  // Glyphs that hold no byte 13.
  void Glyphs(std::string_view cp437_bytes) {
    if (printer_) Send(cp437_bytes);
  }
  void LineEnd() {
    if (printer_) printer_->Write("\r\n");
  }
  // A byte of the system's character output, other than the bell.
  void StandardOutput(std::uint8_t b);

 private:
  void Send(std::string_view cp437_bytes);

  ByteSink* printer_ = nullptr;
};

}  // namespace vardeln::console
