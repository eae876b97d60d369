// The line editor of keyboard entry: one line of at most 255 bytes, typed and edited in place
// on the screen from the print position onward, until Enter. The keys act as the rows of
// console/key_table.h say. Characters are collected in a type-ahead group of at most 16 and
// put into the line together; a group that would pass 255 bytes is refused whole with one
// bell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/key.h"
#include "console/key_table.h"
#include "console/keyboard.h"

namespace vardeln::console {

inline constexpr int kMaxLineLength = 255;
inline constexpr int kMaxGroupLength = 16;

struct EditorMode {
  // The line is shown on the screen while it is edited.
  bool echo = true;
  // Keys come from a terminal: a waiting group goes into the line as soon as no further key
  // waits. From redirected input groups fill to 16 or wait for the next editing key.
  bool keys_from_terminal = true;
};

class LineEditor {
 public:
  LineEditor(Console& console, Keyboard& keyboard, EditorMode mode);

  // Edits one line from the print position until Enter and returns it. The print position is
  // left at the cell of the cursor. Throws runtime::Break on Ctrl+C and runtime::Fault 62 when
  // redirected input ends.
  std::string Edit();

 private:
  // Acts on one key of the key table (or on the end of redirected input); true when the line
  // was accepted.
  bool Act(Key key);
  bool Do(EditAction action);
  void Collect(std::uint8_t b);
  void PutGroup();
  void PutBytes(const std::uint8_t* bytes, int n);
  void DeleteRange(int from, int to);
  void MoveCursor(int index);
  void WordBack();
  void WordForward();
  void Interrupt();

  // Display: rewrite cells from `first` to the end of the line, blank the cells the line no
  // longer covers (up to `old_length`), then put the print position on the cursor.
  void Redraw(int first, int old_length);
  void WriteCell(int index, std::uint8_t glyph);
  void PlaceCursor();
  void StartAtPrintPosition();

  Console& console_;
  Keyboard& keyboard_;
  EditorMode mode_;

  // Only the first length_ bytes of the line and group_length_ of the group are meaningful:
  // neither is cleared for a new line.
  std::array<std::uint8_t, kMaxLineLength> line_;
  int length_ = 0;
  int cursor_ = 0;
  bool insert_mode_ = false;
  std::array<std::uint8_t, kMaxGroupLength> group_;
  int group_length_ = 0;
  // The entry start: the cell of index 0. Its row moves up when the text area scrolls.
  int start_row_ = 1;
  int start_column_ = 1;
};

}  // namespace vardeln::console
