/*
 * Turns bytes from the input channel into keys and decides when a held start has waited long
 * enough for the rest of its bytes. Receive feeds the decoder and stamps the time of the input;
 * EscapeWaitLeft counts from that stamp, and Next uses the result to bound its wait. Keys decoded
 * before a caller takes them go to a queue that ReadKey empties first and fresh reads pass over.
 * Once the channel has ended, it is not waited on again.
 */
#include "terminal/terminal_keyboard.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace vardeln::terminal {

using console::KeyCode;

int EscapeWaitFrom(const char* escdelay) {
  if (escdelay == nullptr) return kEscapeWaitMs;
  const char* end = escdelay + std::strlen(escdelay);
  // from_chars accepts a leading minus, so without the digit test "-5" would parse and pass the
  // upper limit below.
  if (escdelay == end || *escdelay < '0' || *escdelay > '9') return kEscapeWaitMs;
  int milliseconds = 0;
  const auto [stop, error] = std::from_chars(escdelay, end, milliseconds);
  if (error != std::errc() || stop != end || milliseconds > kMaxEscapeWaitMs) return kEscapeWaitMs;
  return milliseconds;
}

TerminalKeyboard::TerminalKeyboard(InputChannel& channel, KeyDecoder decoder,
                                   std::function<void()> present, std::function<void()> check_break,
                                   int escape_wait_ms)
    : channel_(channel),
      decoder_(std::move(decoder)),
      present_(std::move(present)),
      check_break_(std::move(check_break)),
      escape_wait_ms_(escape_wait_ms) {}

bool TerminalKeyboard::KeyWaiting() {
  if (!ahead_.empty()) return true;
  std::optional<Key> key = decoder_.Next();
  if (!key && decoder_.HasPartial() && EscapeWaitLeft() == 0) key = decoder_.Expire();
  if (key) {
    ahead_.push_back(*key);
    return true;
  }
  if (ended_) return false;
  return channel_.Wait(0) == InputChannel::Ready::kInput;
}

Key TerminalKeyboard::ReadKey() {
  // The dereference holds because Next returns nothing only on a wake-up with fresh set.
  return *Next(false);
}

void TerminalKeyboard::DropTypeAhead() {
  ahead_.clear();
  decoder_.Clear();
  channel_.Discard();
}

void TerminalKeyboard::StartFreshKeys() {
  // Bytes that are there to be read were typed before the pause, too.
  if (!ended_ && channel_.Wait(0) == InputChannel::Ready::kInput) Receive();
  while (auto key = decoder_.Next())
    ahead_.push_back(*key);
  // A held start whose wait has run out was a key of its own; one still waiting may be the
  // first half of a key typed now, and stays with the fresh ones.
  if (!decoder_.HasPartial() || EscapeWaitLeft() > 0) return;
  for (auto key = decoder_.Expire(); key; key = decoder_.Next())
    ahead_.push_back(*key);
}

std::optional<Key> TerminalKeyboard::ReadFreshKeyOrWake() {
  return Next(true);
}

std::optional<Key> TerminalKeyboard::Next(bool fresh) {
  for (;;) {
    // Keys set aside come first, also when a pause set them aside during this read.
    if (!fresh && !ahead_.empty()) {
      const Key key = ahead_.front();
      ahead_.pop_front();
      return key;
    }
    if (auto key = decoder_.Next()) return key;
    if (ended_) return decoder_.Expire().value_or(Key::Extended(KeyCode::kEndOfInput));
    int timeout_ms = -1;
    if (decoder_.HasPartial()) {
      timeout_ms = EscapeWaitLeft();
      if (timeout_ms == 0) {
        if (auto key = decoder_.Expire()) return key;
        continue;
      }
    }
    if (!fresh) present_();
    const InputChannel::Ready ready = channel_.Wait(timeout_ms);
    // Runs before the result is acted on: if it throws, the input that ended the wait has not been
    // read yet.
    if (!fresh) check_break_();
    switch (ready) {
      case InputChannel::Ready::kTimeout:
        if (timeout_ms < 0) continue;
        if (auto key = decoder_.Expire()) return key;
        continue;
      case InputChannel::Ready::kWake:
        if (fresh) return std::nullopt;
        continue;
      case InputChannel::Ready::kInput:
        Receive();
        continue;
    }
  }
}

int TerminalKeyboard::EscapeWaitLeft() const {
  const auto waited = std::chrono::steady_clock::now() - last_input_;
  // The time waited is cut to whole milliseconds, so a start does not expire early: with a wait of
  // 50 and 20.7 ms gone, 20 is subtracted and 30 are left.
  const auto left = std::chrono::milliseconds(escape_wait_ms_) -
                    std::chrono::duration_cast<std::chrono::milliseconds>(waited);
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void TerminalKeyboard::Receive() {
  incoming_.clear();
  if (!channel_.Read(incoming_)) ended_ = true;
  // An empty read keeps the old stamp and so does not lengthen the wait of a held start. Bytes
  // that arrive together with the end are still fed.
  if (incoming_.empty()) return;
  decoder_.Feed(incoming_);
  last_input_ = std::chrono::steady_clock::now();
}

}  // namespace vardeln::terminal
