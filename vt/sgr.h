// Cell colour attributes as SGR sequences.
//
// Attribute bits 0-3 are the foreground (PC order: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8-15 the bright forms), bits 4-6 the background 0-7,
// bit 7 blink. PC colours become ANSI ones as 0->0, 1->4, 2->2, 3->6, 4->1, 5->5, 6->3, 7->7.
// Bright foregrounds are SGR 90-97 on a 16-colour terminal and bold + 30-37 on an 8-colour
// one; backgrounds are 40-47; blink is SGR 5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vardeln::vt {

// The ANSI colour number 0..7 of a PC colour 0..7.
int AnsiColor(int pc_color);

// The SGR sequence that changes the terminal's pen from `from` to `to`: only the parts that
// differ, or the whole pen (starting from SGR 0) when `from` is unknown. Empty when equal.
std::string SgrTransition(std::optional<std::uint8_t> from, std::uint8_t to, int colors);

}  // namespace vardeln::vt
