// The screen's cells as the Windows console holds them: a UTF-16 character and a colour
// attribute. Pure, so the conversion is tested on any system.
//
// A glyph is the code page 437 picture of its byte (bytes 1 to 31 and 127 their pictures,
// 0 and 255 a blank); every one of them is a single UTF-16 unit. The attribute's bits are the
// PC's and the console's alike (foreground in bits 0-3, background in bits 4-6); the PC's
// blink bit 7 is the console's bright background, so it is dropped: the cell shows its
// colours without blinking, as a terminal without blinking shows it.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace vardeln::windows {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 7;
  friend constexpr bool operator==(ConsoleCell, ConsoleCell) = default;
};

// The UTF-16 unit of each byte's glyph.
const std::array<char16_t, 256>& GlyphUnits();

inline ConsoleCell ToConsoleCell(console::Cell cell) {
  return ConsoleCell{GlyphUnits()[cell.glyph], static_cast<std::uint16_t>(cell.attribute & 0x7F)};
}

// The console's cursor size, in percent of the cell, for the screen's cursor shape: the PC's
// underline in overwrite mode, the lower half of the cell in insert mode.
inline constexpr unsigned long CursorPercent(console::CursorShape shape) {
  return shape == console::CursorShape::kHalfBlock ? 50 : 25;
}

}  // namespace vardeln::windows
