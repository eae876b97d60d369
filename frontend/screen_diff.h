// What a front end knows it shows of the screen model, and what changed since: the front
// buffer, the screen's version at the last present, and where the cursor stands. Every front
// end that draws cells uses it, whatever it draws them with (escape sequences in vt/, the
// console's cell calls in a console host), so the diff is written once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace vardeln::frontend {

using console::Cell;
using console::kScreenHeight;
using console::kScreenWidth;
using console::Screen;

// A cell of the screen, 1-based.
struct CellPosition {
  int row;
  int column;
  friend bool operator==(CellPosition, CellPosition) = default;
};

// The cell as it shows: bytes 0 and 255 show as a blank and are stored as one, so that a
// change between them costs nothing.
inline Cell Shows(Cell cell) {
  if (cell.glyph == 0 || cell.glyph == 255) cell.glyph = ' ';
  return cell;
}

// Where the cursor of the screen shows: at the print position, but never after column 80 (a
// pending line break shows it in column 80).
inline CellPosition CursorCell(const Screen& screen) {
  return CellPosition{screen.row(), std::min(screen.column(), kScreenWidth)};
}

// The cells a front end is known to show; nothing where that is unknown (at the start, after
// a clear, on the new rows of a scroll).
class FrontBuffer {
 public:
  const std::optional<Cell>& At(int row, int column) const { return cells_[Index(row, column)]; }

  // Calls paint(row, column, cell) for every cell of the top-left `rows` x `columns` whose
  // shown value differs from the screen's, in row order, and notes the cell as shown after
  // each call.
  template <typename Paint>
  void PaintChanges(const Screen& screen, int rows, int columns, Paint&& paint) {
    rows = std::min(rows, kScreenHeight);
    columns = std::min(columns, kScreenWidth);
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        const Cell want = Shows(screen.At(row, column));
        std::optional<Cell>& have = cells_[Index(row, column)];
        if (have == want) continue;
        paint(row, column, want);
        have = want;
      }
    }
  }

  // The shown rows 1 to `rows` moved up by `count` (0 < count < rows): the rows that came in
  // at the bottom are unknown.
  void Scroll(int count, int rows);

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenWidth + (column - 1));
  }

  std::array<std::optional<Cell>, kScreenWidth * kScreenHeight> cells_{};
};

// Whether the cells may have changed since the last present that noted the screen: another
// screen, a cell written, or the text area scrolled (and by how much). The print position and
// the cursor are not part of it: a present places the cursor every time.
class ScreenVersion {
 public:
  bool Changed(const Screen& screen) const {
    return &screen != screen_ || screen.change_count() != change_count_ ||
           screen.scroll_count() != scroll_count_;
  }
  // The scrolls of the same screen since the last note; 0 for another screen.
  std::uint64_t Scrolled(const Screen& screen) const {
    return &screen == screen_ ? screen.scroll_count() - scroll_count_ : 0;
  }
  void Note(const Screen& screen) {
    screen_ = &screen;
    change_count_ = screen.change_count();
    scroll_count_ = screen.scroll_count();
  }

 private:
  const Screen* screen_ = nullptr;
  std::uint64_t change_count_ = 0;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace vardeln::frontend
