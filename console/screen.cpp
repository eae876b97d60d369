/*
 * Writes cells in the current attribute and moves the print position. PutGlyph breaks a full line
 * through NewLine, which scrolls once the last text row is reached. Runs must stay within one row,
 * as bounds are not checked.
 */
#include "console/screen.h"

#include <algorithm>

namespace vardeln::console {

Screen::Screen() = default;

void Screen::SetRun(int row, int column, const std::uint8_t* bytes, int count) {
  Cell* out = &cells_[Index(row, column)];
  for (int i = 0; i < count; ++i)
    out[i] = Cell{bytes[i], attribute_};
  ++change_count_;
}

void Screen::FillRun(int row, int column, std::uint8_t glyph, int count) {
  Cell* out = &cells_[Index(row, column)];
  std::fill(out, out + count, Cell{glyph, attribute_});
  ++change_count_;
}

void Screen::FillRow(int row, std::uint8_t glyph) {
  Cell* out = &cells_[Index(row, 1)];
  std::fill(out, out + kScreenWidth, Cell{glyph, attribute_});
  ++change_count_;
}

void Screen::PutGlyph(std::uint8_t glyph) {
  if (column_ == kPendingColumn) NewLine();
  Set(row_, column_, glyph);
  ++column_;
}

void Screen::NewLine() {
  column_ = 1;
  if (row_ < kTextRows) {
    ++row_;
  } else {
    // Row 25 comes here too: the text area scrolls and the position stays on row 25.
    ScrollTextArea();
  }
}

void Screen::ScrollTextArea() {
  std::copy(cells_.begin() + kScreenWidth, cells_.begin() + kTextRows * kScreenWidth,
            cells_.begin());
  // FillRow also counts the change for the copy above.
  FillRow(kTextRows, ' ');
  ++scroll_count_;
}

}  // namespace vardeln::console
