// Typed text in UTF-8 turned into the code page 437 bytes of the line editor.
//
// A valid sequence for a character that code page 437 has gives that byte; a character it
// lacks gives Key::Extended(kOtherExtended) (the editor sounds the bell); a byte that is not
// part of a valid sequence is taken as the code page 437 byte itself. Examples:
//   "A"               -> Character(65)
//   "\xC3\xA9" (é)    -> Character(130)
//   "\xC2\xBD" (½)    -> Character(171)
//   "\xE2\x82\xAC" (€) -> kOtherExtended (code page 437 has no euro sign)
//   "\xE9"            -> Character(233) (a Latin-1 byte, not UTF-8: taken as itself)
//   "\xC3" "A"        -> Character(195), Character(65) (the sequence broke off)
//   "\xC0\x80"        -> Character(192), Character(128) (overlong forms are invalid)
//   "\xED\xA0\x80"    -> three bytes as themselves (a surrogate is invalid)
// Bytes below 0x80 are never looked up as glyphs: 1 to 127 are Character(b) as they are,
// control bytes included, and byte 0 (no key of the editor) is kOtherExtended.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/key.h"

namespace vardeln::frontend {

using console::Key;

// What the bytes at the front of a buffer hold, when the first of them is 0x80 or above.
struct Utf8Scan {
  enum class Status {
    kComplete,    // a valid sequence of `length` bytes for `code_point`
    kIncomplete,  // a valid start that needs more bytes
    kInvalid,     // the first byte starts no valid sequence with what follows it
  };
  Status status = Status::kInvalid;
  std::size_t length = 0;
  char32_t code_point = 0;
};

// Scans the sequence at the front of `bytes` (not empty, bytes[0] >= 0x80). Overlong forms,
// surrogates and code points above U+10FFFF are invalid at the first byte that shows it.
Utf8Scan ScanUtf8(std::string_view bytes);

// The key of a typed byte below 0x80: Character(b), or kOtherExtended for byte 0.
Key KeyForAsciiByte(std::uint8_t b);

// The key of a decoded character of U+0080 or above: its code page 437 byte, or
// kOtherExtended when code page 437 lacks it.
Key KeyForCodePoint(char32_t code_point);

// The keys that one step of the incremental decoder completes: at most four (three held
// bytes that turn out invalid and the byte that showed it).
class DecodedKeys {
 public:
  void Add(Key key) { keys_[size_++] = key; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Key* begin() const { return keys_.data(); }
  const Key* end() const { return keys_.data() + size_; }
  Key operator[](std::size_t i) const { return keys_[i]; }

 private:
  std::array<Key, 4> keys_{};
  std::size_t size_ = 0;
};

// Decodes a byte stream one byte at a time; a multibyte character may be split across reads.
class Utf8Decoder {
 public:
  // Takes the next byte and gives the keys it completes (none while a sequence is open).
  DecodedKeys Feed(std::uint8_t byte);

  // The input has ended: the bytes of an unfinished sequence become keys of their own.
  DecodedKeys Finish();

  // True while the bytes of an unfinished sequence are held.
  bool HasPartial() const { return held_count_ > 0; }

  // Drops the held bytes.
  void Clear() { held_count_ = 0; }

 private:
  void Take(std::uint8_t byte, DecodedKeys& out);

  std::array<std::uint8_t, 3> held_{};
  std::size_t held_count_ = 0;
};

}  // namespace vardeln::frontend
