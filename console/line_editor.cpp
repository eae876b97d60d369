/*
 * Edits one line in memory and mirrors it on the screen, key by key, until a key accepts it or an
 * exception ends the entry. Edit gathers plain characters in a group; another key first puts that
 * group into the line, then acts through its table row. Changes to the bytes go through PutBytes
 * or DeleteRange, which update length_ and cursor_ before Redraw reads them. Cells are found by
 * counting from the entry start, so start_row_ has to follow each scroll made here.
 */
#include "console/line_editor.h"

#include <algorithm>

#include "console/key_table.h"
#include "runtime/fault.h"

namespace vardeln::console {
namespace {

constexpr int kTabStop = 8;

// ASCII letters and digits only; bytes from 128 up separate words just as blanks do.
bool IsWordCharacter(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

LineEditor::LineEditor(Console& console, Keyboard& keyboard, EditorMode mode)
    : console_(console), keyboard_(keyboard), mode_(mode) {}

std::string LineEditor::Edit() {
  length_ = 0;
  cursor_ = 0;
  insert_mode_ = false;
  group_length_ = 0;
  StartAtPrintPosition();
  Screen& screen = console_.screen();
  for (;;) {
    // Typed bytes must be in the line before ReadKey presents the screen and waits, or the user
    // would not see them.
    if (group_length_ > 0 && mode_.keys_from_terminal && !keyboard_.KeyWaiting()) PutGroup();
    if (mode_.echo) {
      screen.ShowCursor(insert_mode_ ? CursorShape::kHalfBlock : CursorShape::kUnderline);
    }
    const Key key = keyboard_.ReadKey();
    screen.HideCursor();
    // Byte 0 is not collected: it goes on to Act, finds no row and sounds the bell.
    if (key.IsCharacter() && key.byte != 0 && !IsKeyTableByte(key.byte)) {
      Collect(key.byte);
      continue;
    }
    // Put before the key acts, so that the key sees the full length and cursor, and the group
    // still goes in under the insert mode it was typed in.
    if (group_length_ > 0) PutGroup();
    if (Act(key)) {
      return std::string(reinterpret_cast<const char*>(line_.data()),
                         static_cast<std::size_t>(length_));
    }
  }
}

bool LineEditor::Act(Key key) {
  if (key.code == KeyCode::kEndOfInput) {
    MoveCursor(length_);
    throw runtime::Fault(runtime::kInputPastEndOfFile);
  }
  const KeyRow* row = FindKeyRow(key);
  if (row == nullptr) {
    // Every other extended key, and a byte 0.
    console_.Bell();
    return false;
  }
  // Set before the action runs: cursor right at the end of the line therefore adds its blank with
  // insert mode already off.
  switch (row->insert_mode) {
    case InsertRule::kOff:
      insert_mode_ = false;
      break;
    case InsertRule::kKept:
      break;
    case InsertRule::kToggled:
      insert_mode_ = !insert_mode_;
      break;
  }
  return Do(row->action);
}

bool LineEditor::Do(EditAction action) {
  switch (action) {
    case EditAction::kAccept:
      return true;
    case EditAction::kCursorBack:
      MoveCursor(cursor_ - 1);
      return false;
    case EditAction::kCursorForward:
      if (cursor_ < length_) {
        MoveCursor(cursor_ + 1);
      } else {
        Collect(' ');  // exactly as the space bar
      }
      return false;
    case EditAction::kWordBack:
      WordBack();
      return false;
    case EditAction::kWordForward:
      WordForward();
      return false;
    case EditAction::kLineStart:
      MoveCursor(0);
      return false;
    case EditAction::kLineEnd:
      MoveCursor(length_);
      return false;
    case EditAction::kDeleteToEnd:
      DeleteRange(cursor_, length_);
      return false;
    case EditAction::kErase:
      cursor_ = 0;
      DeleteRange(0, length_);
      return false;
    case EditAction::kDeleteBefore:
      if (cursor_ > 0) {
        DeleteRange(cursor_ - 1, cursor_);
      } else if (length_ > 0) {
        DeleteRange(0, 1);
      }
      return false;
    case EditAction::kDeleteUnder:
      if (cursor_ < length_) DeleteRange(cursor_, cursor_ + 1);
      return false;
    case EditAction::kTab: {
      std::array<std::uint8_t, kTabStop> blanks;
      blanks.fill(' ');
      // At index 10 this puts 8 - 2 = 6 blanks and reaches 16; at a stop it puts all 8. With
      // insert mode off they overwrite what is there.
      PutBytes(blanks.data(), kTabStop - cursor_ % kTabStop);
      return false;
    }
    case EditAction::kSwitchFunctionKeys:
      console_.SetFunctionKeyRow(!console_.function_key_row());
      return false;
    case EditAction::kInterrupt:
      Interrupt();
      return false;
    case EditAction::kNothing:
      return false;
    case EditAction::kBell:
      console_.Bell();
      return false;
  }
  return false;
}

void LineEditor::Collect(std::uint8_t b) {
  if (group_length_ == kMaxGroupLength) PutGroup();
  group_[static_cast<std::size_t>(group_length_++)] = b;
}

void LineEditor::PutGroup() {
  const int n = group_length_;
  // The group is emptied whether or not PutBytes takes it, so a refused group is lost, not tried
  // again.
  group_length_ = 0;
  PutBytes(group_.data(), n);
}

void LineEditor::PutBytes(const std::uint8_t* bytes, int n) {
  const int c = cursor_;
  const int old_length = length_;
  // With length 10, cursor 8 and 5 bytes, inserting gives 15, while overtyping gives max(10, 13) =
  // 13.
  const int new_length = insert_mode_ ? length_ + n : std::max(length_, c + n);
  if (new_length > kMaxLineLength) {
    console_.Bell();
    return;
  }
  if (insert_mode_) {
    // The tail moves right over itself, so it is copied from its last byte down, and before the
    // new bytes land in the gap.
    std::copy_backward(line_.begin() + c, line_.begin() + length_, line_.begin() + new_length);
  }
  std::copy(bytes, bytes + n, line_.begin() + c);
  length_ = new_length;
  cursor_ = c + n;
  Redraw(c, old_length);
}

void LineEditor::DeleteRange(int from, int to) {
  if (from >= to) {
    MoveCursor(std::min(cursor_, length_));
    return;
  }
  const int old_length = length_;
  std::copy(line_.begin() + to, line_.begin() + length_, line_.begin() + from);
  length_ -= to - from;
  cursor_ = std::min(from, length_);
  // Deleting 3 to 5 of 10 bytes leaves 8: cells 3 to 7 are rewritten, 8 and 9 blanked.
  Redraw(from, old_length);
}

void LineEditor::MoveCursor(int index) {
  // The clamp lets callers pass cursor_ - 1 at index 0.
  cursor_ = std::clamp(index, 0, length_);
  PlaceCursor();
}

// Skips separators first, then the word: from index 4 of "ab  cd" it goes to 2, then 0.
void LineEditor::WordBack() {
  int i = cursor_;
  while (i > 0 && !IsWordCharacter(line_[static_cast<std::size_t>(i - 1)]))
    --i;
  while (i > 0 && IsWordCharacter(line_[static_cast<std::size_t>(i - 1)]))
    --i;
  MoveCursor(i);
}

void LineEditor::WordForward() {
  int i = cursor_;
  while (i < length_ && IsWordCharacter(line_[static_cast<std::size_t>(i)]))
    ++i;
  while (i < length_ && !IsWordCharacter(line_[static_cast<std::size_t>(i)]))
    ++i;
  MoveCursor(i);
}

void LineEditor::Interrupt() {
  MoveCursor(length_);
  throw runtime::Break();
}

void LineEditor::StartAtPrintPosition() {
  if (!mode_.echo) return;
  Screen& screen = console_.screen();
  start_row_ = screen.row();
  start_column_ = screen.column();
  if (start_column_ == kPendingColumn) {
    // The cell after column 80 is column 1 of the next row: a blank goes there.
    screen.NewLine();
    start_row_ = screen.row();
    start_column_ = 1;
    screen.Set(start_row_, 1, ' ');
  }
}

void LineEditor::WriteCell(int index, std::uint8_t glyph) {
  // On 80 columns, start column 75 and index 10 give offset 84: one row down, column 5.
  const int offset = start_column_ - 1 + index;
  int row = start_row_ + offset / kScreenWidth;
  Screen& screen = console_.screen();
  while (row > kTextRows) {
    screen.ScrollTextArea();
    --start_row_;
    --row;
  }
  if (row >= 1) screen.Set(row, offset % kScreenWidth + 1, glyph);
}

void LineEditor::Redraw(int first, int old_length) {
  if (mode_.echo) {
    for (int i = first; i < length_; ++i)
      WriteCell(i, line_[static_cast<std::size_t>(i)]);
    for (int i = std::max(first, length_); i < old_length; ++i)
      WriteCell(i, ' ');
  }
  PlaceCursor();
}

void LineEditor::PlaceCursor() {
  if (!mode_.echo) return;
  const int offset = start_column_ - 1 + cursor_;
  const int column = offset % kScreenWidth + 1;
  if (cursor_ == length_ && column == 1 && cursor_ > 0) {
    // The line ends exactly at column 80: the cursor takes column 1 of the next row, which
    // holds a blank (and scrolls the text area when that row would be below row 24).
    WriteCell(cursor_, ' ');
  }
  // Worked out only now, since the WriteCell above may have scrolled and lowered start_row_.
  int row = start_row_ + offset / kScreenWidth;
  console_.SetPrintPosition(std::max(row, 1), column);
}

}  // namespace vardeln::console
