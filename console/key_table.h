// The key table of the line editor: one row per key, with what the key does and what it does
// to insert mode first. The editor acts from these rows, and IsKeyTableByte is derived from
// them. A key the table does not list is a character when it is a byte 1 to 255 and sounds
// the bell when it is an extended key (PgUp, Shift+Tab, shifted and Alt keys and the like).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/key.h"

namespace vardeln::console {

enum class EditAction : std::uint8_t {
  kAccept,              // accept the line
  kCursorBack,          // the cursor index one back; nothing at index 0
  kCursorForward,       // one forward over the byte under the cursor; at the end a blank, as typed
  kWordBack,            // to the first byte of the word before the cursor (index 0 if none)
  kWordForward,         // over the word at the cursor and what follows it, to the next word
  kLineStart,           // cursor index 0
  kLineEnd,             // cursor index = length
  kDeleteToEnd,         // from the cursor to the end of the line
  kErase,               // the whole line; cursor index 0
  kDeleteBefore,        // the byte before the cursor and one back; at index 0 the byte under it
  kDeleteUnder,         // the byte under the cursor; nothing at the end of the line
  kTab,                 // blanks to the next stop of 8, counted from the entry start
  kSwitchFunctionKeys,  // switch the function-key row on or off
  kInterrupt,           // the cursor to the end of the line, then the break
  kNothing,
  kBell,
};

// What a key does to insert mode before it acts.
enum class InsertRule : std::uint8_t { kOff, kKept, kToggled };

struct KeyRow {
  Key key;
  EditAction action;
  InsertRule insert_mode;
};

namespace key_rows {
constexpr KeyRow Byte(std::uint8_t b, EditAction action, InsertRule insert_mode) {
  return {Key::Character(b), action, insert_mode};
}
constexpr KeyRow Extended(KeyCode code, EditAction action, InsertRule insert_mode) {
  return {Key::Extended(code), action, insert_mode};
}
using enum EditAction;
using enum InsertRule;
using enum KeyCode;

inline constexpr KeyRow kKeyTable[] = {
    Byte(13, kAccept, kOff),  // Enter, Ctrl+M
    Extended(kLeft, kCursorBack, kOff),
    Byte(29, kCursorBack, kOff),  // Ctrl+]
    Extended(kRight, kCursorForward, kOff),
    Byte(28, kCursorForward, kOff),  // Ctrl+backslash
    Extended(kCtrlLeft, kWordBack, kOff),
    Byte(2, kWordBack, kOff),  // Ctrl+B
    Extended(kCtrlRight, kWordForward, kOff),
    Byte(6, kWordForward, kOff),  // Ctrl+F
    Extended(kHome, kLineStart, kOff),
    Byte(11, kLineStart, kOff),  // Ctrl+K
    Extended(kEnd, kLineEnd, kOff),
    Byte(14, kLineEnd, kOff),  // Ctrl+N
    Extended(kCtrlEnd, kDeleteToEnd, kOff),
    Byte(5, kDeleteToEnd, kOff),    // Ctrl+E
    Byte(27, kErase, kOff),         // Esc
    Byte(21, kErase, kOff),         // Ctrl+U
    Byte(10, kNothing, kOff),       // Ctrl+J, Ctrl+Enter
    Byte(3, kInterrupt, kKept),     // Ctrl+C: the run ends, insert mode does not matter
    Byte(8, kDeleteBefore, kKept),  // Backspace, Ctrl+H
    Extended(kDelete, kDeleteUnder, kKept),
    Byte(9, kTab, kKept),  // Tab, Ctrl+I
    Extended(kInsert, kNothing, kToggled),
    Byte(18, kNothing, kToggled),          // Ctrl+R
    Byte(20, kSwitchFunctionKeys, kKept),  // Ctrl+T
    Extended(kF1, kNothing, kKept),
    Extended(kF2, kNothing, kKept),
    Extended(kF3, kNothing, kKept),
    Extended(kF4, kNothing, kKept),
    Extended(kF5, kNothing, kKept),
    Extended(kF6, kNothing, kKept),
    Extended(kF7, kNothing, kKept),
    Extended(kF8, kNothing, kKept),
    Extended(kF9, kNothing, kKept),
    Extended(kF10, kNothing, kKept),
    Extended(kF11, kNothing, kKept),
    Extended(kF12, kNothing, kKept),
    Extended(kUp, kBell, kKept),
    Extended(kDown, kBell, kKept),
    Extended(kCtrlHome, kBell, kKept),
    Extended(kCtrlPageDown, kBell, kKept),
    Byte(7, kBell, kKept),   // Ctrl+G
    Byte(12, kBell, kKept),  // Ctrl+L
    Byte(30, kBell, kKept),  // Ctrl+^
    Byte(31, kBell, kKept),  // Ctrl+_
};
}  // namespace key_rows

using key_rows::kKeyTable;

namespace key_table_detail {

inline constexpr std::size_t kNoRow = std::size(kKeyTable);
inline constexpr std::size_t kKeyCodes = static_cast<std::size_t>(KeyCode::kEndOfInput) + 1;

// The row of every character byte and of every extended key, kNoRow where there is none.
struct RowIndex {
  std::array<std::size_t, 256> of_byte{};
  std::array<std::size_t, kKeyCodes> of_code{};
};

constexpr RowIndex MakeRowIndex() {
  RowIndex index;
  index.of_byte.fill(kNoRow);
  index.of_code.fill(kNoRow);
  for (std::size_t row = 0; row < std::size(kKeyTable); ++row) {
    const Key key = kKeyTable[row].key;
    if (key.IsCharacter()) {
      index.of_byte[key.byte] = row;
    } else {
      index.of_code[static_cast<std::size_t>(key.code)] = row;
    }
  }
  return index;
}

inline constexpr RowIndex kRowIndex = MakeRowIndex();

constexpr bool EachKeyOnce() {
  for (std::size_t row = 0; row < std::size(kKeyTable); ++row) {
    for (std::size_t other = 0; other < row; ++other) {
      if (kKeyTable[other].key == kKeyTable[row].key) return false;
    }
  }
  return true;
}
static_assert(EachKeyOnce(), "a key has two rows");

}  // namespace key_table_detail

// The row of a key, or nullptr when the table has none for it.
constexpr const KeyRow* FindKeyRow(Key key) {
  using namespace key_table_detail;
  const std::size_t row = key.IsCharacter() ? kRowIndex.of_byte[key.byte]
                                            : kRowIndex.of_code[static_cast<std::size_t>(key.code)];
  return row == kNoRow ? nullptr : &kKeyTable[row];
}

// True for the bytes the key table takes; every other byte 1..255 is a character.
constexpr bool IsKeyTableByte(std::uint8_t b) {
  return FindKeyRow(Key::Character(b)) != nullptr;
}

}  // namespace vardeln::console
