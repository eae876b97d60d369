#include "console/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace vardeln::console {
namespace {

// The UTF-8 of a text glyph by glyph, the slow way.
std::string GlyphByGlyph(std::string_view cp437_bytes) {
  std::string out;
  for (const char c : cp437_bytes)
    out += Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::string Between(const char* begin, const char* end) {
  return std::string(begin, end);
}

// Every byte value at every place of two words of blanks, so that each byte is met both in
// the eight-at-a-time part and in the tail.
TEST(Cp437Encoding, EveryByteAtEveryPlaceEncodesAsItsGlyph) {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 19u}) {
      for (std::size_t place = 0; place < length; ++place) {
        std::string text(length, ' ');
        text[place] = static_cast<char>(value);
        SCOPED_TRACE(testing::Message() << "byte " << value << " at " << place << " of " << length);
        std::array<char, 19 * kMaxUtf8Bytes> out{};
        const std::string expected = GlyphByGlyph(text);

        const char* end = EncodeUtf8(text, out.data());
        EXPECT_EQ(Between(out.data(), end), expected);

        const char* glyphs_end = EncodeGlyphsUtf8(text, out.data());
        if (value < 32) {
          EXPECT_EQ(glyphs_end, nullptr);
        } else {
          ASSERT_NE(glyphs_end, nullptr);
          EXPECT_EQ(Between(out.data(), glyphs_end), expected);
        }
      }
    }
  }
}

TEST(Cp437Encoding, FramesAndTextsOfMixedGlyphs) {
  const std::string_view texts[] = {
      "",
      "\xC9\xCD\xCD\xBB",
      "Resonant Frequency? ",
      "\xBA  \x0F PERFORATED PANELS \x0F  \xBA",
      "caf\x82 \xAB\xBD\xBB \xF8\xF1",
      "\x7F\xFF\x80\xFE mixed with 12345678 digits",
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(text);
    std::array<char, 64 * kMaxUtf8Bytes> out{};
    EXPECT_EQ(Between(out.data(), EncodeUtf8(text, out.data())), GlyphByGlyph(text));
  }
  std::array<char, 64 * kMaxUtf8Bytes> out{};
  const char* end = EncodeGlyphsUtf8("\xC9\xCD frame \xBB", out.data());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Between(out.data(), end), "╔═ frame ╗");
}

}  // namespace
}  // namespace vardeln::console
