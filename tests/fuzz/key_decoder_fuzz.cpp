// Random terminal input fed to the key decoder in random splits. Aborts when the keys depend
// on how the bytes were split, a byte-0 character comes out, the held bytes grow past one
// sequence, bytes stay held that no wait would ever decide, a key typed while the decoder
// says it holds nothing is swallowed, or text without ESC decodes differently from the
// incremental UTF-8 decoder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/utf8_decoder.h"
#include "vt/key_decoder.h"

namespace {

using vardeln::console::Key;
using vardeln::frontend::Utf8Decoder;
using vardeln::vt::KeyDecoder;

void Require(bool condition) {
  if (!condition) std::abort();
}

void TakeReady(KeyDecoder& decoder, std::vector<Key>& keys) {
  while (auto key = decoder.Next())
    keys.push_back(*key);
  Require(decoder.PendingBytes() <= KeyDecoder::kMaxSequenceBytes);
  // Bytes held that HasPartial denies would make the keyboard wait without a limit while
  // they still need the Esc wait to be decided.
  if (decoder.PendingBytes() > 0) Require(decoder.HasPartial());
  // With nothing held, the next key typed is decoded for itself.
  if (!decoder.HasPartial()) {
    KeyDecoder next = decoder;
    next.Feed("Z");
    const auto key = next.Next();
    Require(key && *key == Key::Character('Z'));
  }
}

void Finish(KeyDecoder& decoder, std::vector<Key>& keys) {
  for (auto key = decoder.Expire(); key; key = decoder.Next())
    keys.push_back(*key);
  Require(decoder.PendingBytes() == 0);
  Require(!decoder.HasPartial());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const KeyDecoder kBuiltin(KeyDecoder::BuiltinSequences());
  FuzzedDataProvider provider(data, size);
  const std::string bytes = provider.ConsumeRandomLengthString(4096);

  KeyDecoder at_once = kBuiltin;
  std::vector<Key> once;
  at_once.Feed(bytes);
  TakeReady(at_once, once);
  Finish(at_once, once);

  KeyDecoder split = kBuiltin;
  std::vector<Key> pieces;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = provider.ConsumeIntegralInRange<std::size_t>(1, 48);
    split.Feed(std::string_view(bytes).substr(at, n));
    at += n;
    TakeReady(split, pieces);
  }
  Finish(split, pieces);

  Require(once == pieces);
  Require(once.size() <= bytes.size());
  for (const Key key : once)
    Require(!(key.IsCharacter() && key.byte == 0));

  // Nothing is left over to swallow the next key.
  split.Feed("Z");
  const auto after = split.Next();
  Require(after && *after == Key::Character('Z'));

  // Without ESC every byte is typed text: the same keys as the incremental decoder, with
  // DEL as Backspace.
  if (bytes.find('\x1b') == std::string::npos) {
    Utf8Decoder utf8;
    std::vector<Key> text;
    for (const char c : bytes) {
      const auto b = static_cast<std::uint8_t>(c);
      for (const Key key : utf8.Feed(b == 0x7F ? std::uint8_t{8} : b))
        text.push_back(key);
    }
    for (const Key key : utf8.Finish())
      text.push_back(key);
    Require(text == once);
  }
  return 0;
}
