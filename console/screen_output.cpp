/*
 * Puts items into the cells at the print position and moves the position past them. PrintRules
 * tries PutItem first and falls back to single bytes on false, so a refusal must come before any
 * cell changes.
 */
#include "console/screen_output.h"

#include <algorithm>
#include <utility>

namespace vardeln::console {
namespace {

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

int ScreenOutput::TakeBells() {
  return std::exchange(bells_, 0);
}

bool ScreenOutput::PutItem(std::string_view item, bool line_end) {
  const int length = static_cast<int>(item.size());
  // At column 71 ten bytes fit and leave the position at 81; eleven are refused.
  if (length > kPendingColumn - screen_.column()) return false;
  if (std::find(item.begin(), item.end(), static_cast<char>(kCarriageReturnByte)) != item.end()) {
    return false;
  }
  // An empty item may arrive at column 81, where there is no cell to address.
  if (length > 0) {
    screen_.SetRun(screen_.row(), screen_.column(), Bytes(item), length);
    screen_.set_position(screen_.row(), screen_.column() + length);
  }
  if (line_end) screen_.NewLine();
  return true;
}

bool ScreenOutput::PutRun(std::uint8_t b, int n) {
  if (n == 0) return true;
  screen_.FillRun(screen_.row(), screen_.column(), b, n);
  screen_.set_position(screen_.row(), screen_.column() + n);
  return true;
}

bool ScreenOutput::PutBlanks(int n) {
  if (n == 0) return true;
  screen_.SetRun(screen_.row(), screen_.column(), Bytes(kBlankRow), n);
  screen_.set_position(screen_.row(), screen_.column() + n);
  return true;
}

void ScreenOutput::Teletype(std::uint8_t b) {
  if (b == '\r') {
    screen_.set_position(screen_.row(), 1);
    return;
  }
  if (b == '\n') {
    // NewLine resets the column, so a line feed has to put it back.
    const int column = screen_.column();
    screen_.NewLine();
    screen_.set_position(screen_.row(), column);
    return;
  }
  screen_.PutGlyph(b);
  // Wraps at once, so column 80 of row 24 scrolls without waiting for another glyph.
  if (screen_.column() == kPendingColumn) screen_.NewLine();
}

}  // namespace vardeln::console
