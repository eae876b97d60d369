// One key as the line editor sees it: a character byte 1 to 255, or an extended key.
#pragma once

#include <cstdint>

namespace vardeln::console {

enum class KeyCode : std::uint8_t {
  kCharacter,  // byte holds the character, 1 to 255 (control bytes included)
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kCtrlLeft,
  kCtrlRight,
  kCtrlHome,
  kCtrlEnd,
  kCtrlPageDown,
  kShiftTab,
  kOtherExtended,  // any other extended key, an unknown sequence, a character code page 437 lacks
  kEndOfInput,     // redirected standard input has no more bytes
};

struct Key {
  KeyCode code = KeyCode::kOtherExtended;
  std::uint8_t byte = 0;

  static constexpr Key Character(std::uint8_t b) { return Key{KeyCode::kCharacter, b}; }
  static constexpr Key Extended(KeyCode c) { return Key{c, 0}; }
  constexpr bool IsCharacter() const { return code == KeyCode::kCharacter; }
  friend constexpr bool operator==(Key, Key) = default;
};

}  // namespace vardeln::console
