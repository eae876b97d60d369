#include "frontend/utf8_decoder.h"

#include "console/cp437.h"

namespace vardeln::frontend {

using console::KeyCode;
using console::UnicodeToCp437;

Utf8Scan ScanUtf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length = 0;
  char32_t code_point = 0;
  // The range of the second byte is narrower for a few leads: that is what rules out
  // overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead < 0xC2) return {};  // a continuation byte, or C0/C1 (always overlong)
  if (lead < 0xE0) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    code_point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Utf8Scan::Status::kIncomplete, i, 0};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if (next < low || next > high) return {};
    low = 0x80;
    high = 0xBF;
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  return {Utf8Scan::Status::kComplete, length, code_point};
}

Key KeyForAsciiByte(std::uint8_t b) {
  if (b == 0) return Key::Extended(KeyCode::kOtherExtended);
  return Key::Character(b);
}

Key KeyForCodePoint(char32_t code_point) {
  const int b = UnicodeToCp437(code_point);
  if (b <= 0) return Key::Extended(KeyCode::kOtherExtended);
  return Key::Character(static_cast<std::uint8_t>(b));
}

DecodedKeys Utf8Decoder::Feed(std::uint8_t byte) {
  DecodedKeys out;
  Take(byte, out);
  return out;
}

DecodedKeys Utf8Decoder::Finish() {
  DecodedKeys out;
  for (std::size_t i = 0; i < held_count_; ++i)
    out.Add(Key::Character(held_[i]));
  held_count_ = 0;
  return out;
}

void Utf8Decoder::Take(std::uint8_t byte, DecodedKeys& out) {
  if (held_count_ == 0 && byte < 0x80) {
    out.Add(KeyForAsciiByte(byte));
    return;
  }
  std::array<std::uint8_t, 4> sequence{};
  for (std::size_t i = 0; i < held_count_; ++i)
    sequence[i] = held_[i];
  const std::size_t count = held_count_ + 1;
  sequence[held_count_] = byte;
  held_count_ = 0;
  const Utf8Scan scan = ScanUtf8({reinterpret_cast<const char*>(sequence.data()), count});
  switch (scan.status) {
    case Utf8Scan::Status::kComplete:
      out.Add(KeyForCodePoint(scan.code_point));
      return;
    case Utf8Scan::Status::kIncomplete:
      // A valid start is at most three bytes long, so it always fits the holder.
      for (std::size_t i = 0; i < count; ++i)
        held_[i] = sequence[i];
      held_count_ = count;
      return;
    case Utf8Scan::Status::kInvalid:
      // The first byte stands for itself; the bytes after it may still start a character.
      out.Add(Key::Character(sequence[0]));
      for (std::size_t i = 1; i < count; ++i)
        Take(sequence[i], out);
      return;
  }
}

}  // namespace vardeln::frontend
