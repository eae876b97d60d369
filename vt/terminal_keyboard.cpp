#include "vt/terminal_keyboard.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vardeln::vt {

using frontend::kMaxEscapeWait;

using console::KeyCode;

Milliseconds EscapeWaitFrom(const char* escdelay) {
  if (escdelay == nullptr) return kEscapeWait;
  const char* end = escdelay + std::strlen(escdelay);
  if (escdelay == end || *escdelay < '0' || *escdelay > '9') return kEscapeWait;
  int milliseconds = 0;
  const auto [stop, error] = std::from_chars(escdelay, end, milliseconds);
  if (error != std::errc() || stop != end || Milliseconds(milliseconds) > kMaxEscapeWait) {
    return kEscapeWait;
  }
  return Milliseconds(milliseconds);
}

TerminalKeyboard::TerminalKeyboard(InputChannel& channel, KeyDecoder decoder, KeyboardHost& host,
                                   Milliseconds escape_wait)
    : channel_(channel), decoder_(std::move(decoder)), host_(host), escape_wait_(escape_wait) {}

bool TerminalKeyboard::KeyWaiting() {
  if (!ahead_.empty()) return true;
  std::optional<Key> key = decoder_.Next();
  if (!key && decoder_.HasPartial() && InputDeadline().Passed()) key = decoder_.Expire();
  if (key) {
    ahead_.push_back(*key);
    return true;
  }
  if (ended_) return false;
  // The read just before took all there was: no need to ask the system again.
  if (channel_.Drained()) return false;
  return channel_.Wait(Deadline::Now()) == InputChannel::Ready::kInput;
}

Key TerminalKeyboard::ReadKey() {
  for (;;) {
    // Keys set aside come first, also when a pause set them aside during this read.
    if (!ahead_.empty()) {
      const Key key = ahead_.front();
      ahead_.pop_front();
      return key;
    }
    if (auto key = TakeDecoded()) return *key;
    host_.Present();
    const InputChannel::Ready ready = channel_.Wait(InputDeadline());
    host_.CheckBreak();
    if (auto key = TakeInput(ready)) return *key;
  }
}

void TerminalKeyboard::DropTypeAhead() {
  ahead_.clear();
  decoder_.Clear();
  channel_.Discard();
  translated_ = 0;
}

void TerminalKeyboard::StartFreshKeys() {
  // Bytes that are there to be read were typed before the pause, too.
  if (!ended_ && channel_.Wait(Deadline::Now()) == InputChannel::Ready::kInput) Receive();
  while (auto key = decoder_.Next())
    ahead_.push_back(*key);
  // A held start whose wait has run out was a key of its own; one still waiting may be the
  // first half of a key typed now, and stays with the fresh ones.
  if (!decoder_.HasPartial() || !InputDeadline().Passed()) return;
  for (auto key = decoder_.Expire(); key; key = decoder_.Next())
    ahead_.push_back(*key);
}

std::optional<Key> TerminalKeyboard::ReadFreshKeyOrWake() {
  for (;;) {
    if (auto key = TakeDecoded()) return key;
    const InputChannel::Ready ready = channel_.Wait(InputDeadline());
    if (ready == InputChannel::Ready::kWake) return std::nullopt;
    if (auto key = TakeInput(ready)) return key;
  }
}

std::optional<Key> TerminalKeyboard::TakeDecoded() {
  for (;;) {
    if (auto key = decoder_.Next()) return key;
    if (ended_) return decoder_.Expire().value_or(Key::Extended(KeyCode::kEndOfInput));
    if (!decoder_.HasPartial() || !InputDeadline().Passed()) return std::nullopt;
    if (auto key = decoder_.Expire()) return key;
  }
}

std::optional<Key> TerminalKeyboard::TakeInput(InputChannel::Ready ready) {
  if (ready == InputChannel::Ready::kInput) Receive();
  if (ready == InputChannel::Ready::kTimeout && decoder_.HasPartial()) return decoder_.Expire();
  return std::nullopt;
}

Deadline TerminalKeyboard::InputDeadline() const {
  return decoder_.HasPartial() ? Deadline::At(last_input_ + escape_wait_) : Deadline::Never();
}

void TerminalKeyboard::Receive() {
  incoming_.clear();
  if (!channel_.Read(incoming_)) ended_ = true;
  if (incoming_.empty()) return;
  // Bytes the driver translated: its line feeds were carriage returns, the Enter key.
  const std::size_t translated = std::min(translated_, incoming_.size());
  std::replace(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(translated), '\n',
               '\r');
  translated_ -= translated;
  decoder_.Feed(incoming_);
  last_input_ = Deadline::Clock::now();
}

}  // namespace vardeln::vt
