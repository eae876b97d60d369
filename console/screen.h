// The 80 x 25 screen: cells of glyph byte and colour attribute, the print position, the
// attribute of what is written next, and the text cursor that keyboard entry shows. Pure
// memory; a front end draws it.
#pragma once

#include <array>
#include <cstdint>

namespace vardeln::console {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;
inline constexpr int kTextRows = 24;  // rows 1 to 24 take printing and scroll
inline constexpr int kFunctionKeyRow = 25;
inline constexpr int kPendingColumn = 81;  // after column 80, the line break still pending

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 7;
  friend constexpr bool operator==(Cell, Cell) = default;
};

enum class CursorShape : std::uint8_t {
  kUnderline,  // overwrite mode
  kHalfBlock,  // insert mode: a block over the lower half of the cell
};

class Screen {
 public:
  Screen();

  // Cells, rows 1..25 and columns 1..80.
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  void Set(int row, int column, std::uint8_t glyph) {
    cells_[Index(row, column)] = Cell{glyph, attribute_};
    ++change_count_;
  }
  // Writes bytes into consecutive cells of one row, all in the current attribute.
  void SetRun(int row, int column, const std::uint8_t* bytes, int count);
  // Writes one glyph into `count` consecutive cells of one row, in the current attribute.
  void FillRun(int row, int column, std::uint8_t glyph, int count);
  void FillRow(int row, std::uint8_t glyph);

  // A glyph at the print position: column 81 first breaks the line; writing column 80 leaves
  // the position at column 81 of the same row.
  void PutGlyph(std::uint8_t glyph);
  // Column 1 of the next row; below row 24 the text area scrolls.
  void NewLine();

  // Moves rows 2..24 up by one and blanks row 24 in the current attribute; row 25 stays.
  void ScrollTextArea();
  // How many times the text area has scrolled since the start: lets a renderer replay scrolls.
  std::uint64_t scroll_count() const { return scroll_count_; }
  // Bumped by every change of a cell: lets a renderer skip work when nothing changed.
  std::uint64_t change_count() const { return change_count_; }

  int row() const { return row_; }
  int column() const { return column_; }
  void set_position(int row, int column) {
    row_ = row;
    column_ = column;
  }

  // The colour attribute of what is written next and of the blanks of scrolls and clears.
  std::uint8_t attribute() const { return attribute_; }
  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }

  // The terminal cursor: hidden while the console writes, shown by keyboard entry while it
  // waits for a key, at the print position.
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  void ShowCursor(CursorShape shape) {
    cursor_visible_ = true;
    cursor_shape_ = shape;
  }
  void HideCursor() { cursor_visible_ = false; }

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenWidth + (column - 1); }

  std::array<Cell, kScreenWidth * kScreenHeight> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = 7;
  bool cursor_visible_ = false;
  CursorShape cursor_shape_ = CursorShape::kUnderline;
  std::uint64_t scroll_count_ = 0;
  std::uint64_t change_count_ = 0;
};

}  // namespace vardeln::console
