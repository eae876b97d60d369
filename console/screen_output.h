// The screen as the console's output: items into the cells of the screen model at its print
// position, the deferred line break after column 80, scrolling below row 24. The bell is
// counted for the terminal, which sounds it when it presents the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/print_rules.h"
#include "console/screen.h"

namespace vardeln::console {

class ScreenOutput final : public PrintRules<ScreenOutput> {
 public:
  ScreenOutput(Screen& screen, PrinterEcho& echo) : PrintRules(echo), screen_(screen) {}

  int row() const override { return screen_.row(); }
  int column() const override { return screen_.column(); }
  void Bell() override { ++bells_; }
  // The bells since the last call.
  int TakeBells();

 private:
  friend class PrintRules<ScreenOutput>;

  void MakeRoom() {}
  bool PutOneGlyph(std::string_view item, bool line_end) { return PutItem(item, line_end); }
  bool PutItem(std::string_view item, bool line_end);
  bool PutRun(std::uint8_t b, int n);
  bool PutBlanks(int n);
  void Glyph(std::uint8_t b) { screen_.PutGlyph(b); }
  void LineEnd() { screen_.NewLine(); }
  // As a teletype: CR to column 1, LF down one row, the line wrapping at once after column 80.
  void Teletype(std::uint8_t b);
  void Retype(std::string_view) {}

  Screen& screen_;
  int bells_ = 0;
};

}  // namespace vardeln::console
