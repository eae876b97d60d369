#include "terminal/terminal_keyboard.h"

#include <utility>

namespace vardeln::terminal {

using console::KeyCode;

TerminalKeyboard::TerminalKeyboard(InputChannel& channel, KeyDecoder decoder,
                                   std::function<void()> present, std::function<void()> check_break)
    : channel_(channel),
      decoder_(std::move(decoder)),
      present_(std::move(present)),
      check_break_(std::move(check_break)) {}

bool TerminalKeyboard::KeyWaiting() {
  if (peeked_) return true;
  peeked_ = decoder_.Next();
  if (!peeked_ && decoder_.HasPartial() && EscapeWaitLeft() == 0) peeked_ = decoder_.Expire();
  if (peeked_) return true;
  if (ended_) return false;
  return channel_.Wait(0) == InputChannel::Ready::kInput;
}

Key TerminalKeyboard::ReadKey() {
  if (peeked_) {
    const Key key = *peeked_;
    peeked_.reset();
    return key;
  }
  for (;;) {
    if (auto key = decoder_.Next()) return *key;
    if (ended_) return decoder_.Expire().value_or(Key::Extended(KeyCode::kEndOfInput));
    int timeout_ms = -1;
    if (decoder_.HasPartial()) {
      timeout_ms = EscapeWaitLeft();
      if (timeout_ms == 0) {
        if (auto key = decoder_.Expire()) return *key;
        continue;
      }
    }
    present_();
    const InputChannel::Ready ready = channel_.Wait(timeout_ms);
    check_break_();
    switch (ready) {
      case InputChannel::Ready::kTimeout:
        if (timeout_ms < 0) continue;
        if (auto key = decoder_.Expire()) return *key;
        continue;
      case InputChannel::Ready::kWake:
        continue;
      case InputChannel::Ready::kInput:
        Receive();
        continue;
    }
  }
}

void TerminalKeyboard::DropTypeAhead() {
  peeked_.reset();
  decoder_.Clear();
  channel_.Discard();
}

int TerminalKeyboard::EscapeWaitLeft() const {
  const auto waited = std::chrono::steady_clock::now() - last_input_;
  const auto left = std::chrono::milliseconds(kEscapeWaitMs) -
                    std::chrono::duration_cast<std::chrono::milliseconds>(waited);
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void TerminalKeyboard::Receive() {
  incoming_.clear();
  if (!channel_.Read(incoming_)) ended_ = true;
  if (incoming_.empty()) return;
  decoder_.Feed(incoming_);
  last_input_ = std::chrono::steady_clock::now();
}

}  // namespace vardeln::terminal
