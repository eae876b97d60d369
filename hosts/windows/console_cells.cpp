#include "hosts/windows/console_cells.h"

#include <string_view>

#include "console/cp437.h"

namespace vardeln::windows {
namespace {

// The code point of a glyph's UTF-8 form (one to three bytes).
char16_t DecodeGlyph(std::string_view utf8) {
  const auto byte = [&utf8](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(utf8[i]));
  };
  switch (utf8.size()) {
    case 1:
      return static_cast<char16_t>(byte(0));
    case 2:
      return static_cast<char16_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    case 3:
      return static_cast<char16_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                   (byte(2) & 0x3F));
    default:
      return u' ';
  }
}

std::array<char16_t, 256> MakeGlyphUnits() {
  std::array<char16_t, 256> units{};
  for (unsigned b = 0; b < units.size(); ++b)
    units[b] = DecodeGlyph(console::Cp437ToUtf8(static_cast<std::uint8_t>(b)));
  return units;
}

}  // namespace

const std::array<char16_t, 256>& GlyphUnits() {
  static const std::array<char16_t, 256> units = MakeGlyphUnits();
  return units;
}

}  // namespace vardeln::windows
