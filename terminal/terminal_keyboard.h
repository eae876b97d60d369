// Keys typed at the terminal: bytes from the input channel decoded by a KeyDecoder.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "terminal/input_channel.h"
#include "terminal/key_decoder.h"

namespace vardeln::terminal {

using console::Keyboard;

class TerminalKeyboard : public Keyboard {
 public:
  // How long a held start (a lone ESC, an unfinished sequence or character) waits for the
  // rest of its bytes. Terminals send a sequence in one write, so this only needs to cover
  // the gap between two reads; a human does not type the next key this fast.
  static constexpr int kEscapeWaitMs = 25;

  // `present` shows the screen; it is called before every wait. `check_break` acts on the
  // break and pause keys; it is called on every wake-up and may throw. The channel must
  // outlive the keyboard.
  TerminalKeyboard(InputChannel& channel, KeyDecoder decoder, std::function<void()> present,
                   std::function<void()> check_break);

  // True when a decoded key is ready, a held start's wait has run out, or the channel has
  // input now. False once the terminal's input has ended and every key was taken.
  bool KeyWaiting() override;

  // The next key; waits without limit when nothing is held and at most kEscapeWaitMs when a
  // start is held. After the terminal hung up (the channel's input ended) it gives the keys
  // still held and then kEndOfInput every time.
  Key ReadKey() override;

  // Drops decoded keys, held bytes and the terminal's pending input.
  void DropTypeAhead() override;

 private:
  int EscapeWaitLeft() const;
  void Receive();

  InputChannel& channel_;
  KeyDecoder decoder_;
  std::function<void()> present_;
  std::function<void()> check_break_;
  std::optional<Key> peeked_;  // taken from the decoder by KeyWaiting
  std::string incoming_;       // kept to reuse its capacity across reads
  std::chrono::steady_clock::time_point last_input_{};
  bool ended_ = false;
};

}  // namespace vardeln::terminal
