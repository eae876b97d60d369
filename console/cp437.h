// Code page 437: every byte of the screen as its Unicode glyph, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vardeln::console {

// The glyph of a cell byte. Bytes 1 to 31 and 127 are their pictures (☺ ... ▼, ⌂), never
// control characters; bytes 0 and 255 show as a blank.
char32_t Cp437ToUnicode(std::uint8_t b);

// The UTF-8 form of Cp437ToUnicode(b), 1 to 3 bytes.
std::string_view Cp437ToUtf8(std::uint8_t b);

// The most bytes Cp437ToUtf8 gives for one byte.
inline constexpr std::size_t kMaxUtf8Bytes = 3;

// Writes the UTF-8 form of one byte from `out`, which has room for kMaxUtf8Bytes; returns
// the end of what was written.
char* EncodeUtf8(std::uint8_t b, char* out);

// Writes the UTF-8 form of each byte from `out`, which has room for kMaxUtf8Bytes per byte;
// returns the end of what was written.
char* EncodeUtf8(std::string_view cp437_bytes, char* out);

// As EncodeUtf8, but nullptr (with some bytes written) at the first byte below 32: the
// glyphs of an item, whose control bytes the console handles one by one.
char* EncodeGlyphsUtf8(std::string_view cp437_bytes, char* out);

// The byte that shows a typed character: ASCII 32 to 126 as themselves, the glyphs of bytes
// 127 to 254 (and U+00A0 for 255) as theirs, with a few common look-alikes (β for ß, μ for
// µ, Ω ohm for Ω). -1 when code page 437 lacks the character. Control characters are not
// glyphs here: the key decoder takes them as keys.
int UnicodeToCp437(char32_t c);

}  // namespace vardeln::console
