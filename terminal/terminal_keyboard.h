// Keys typed at the terminal: bytes from the input channel decoded by a KeyDecoder.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "terminal/input_channel.h"
#include "terminal/key_decoder.h"

namespace vardeln::terminal {

using console::Keyboard;

// How long a held start (a lone ESC, an unfinished sequence or character) waits for the rest
// of its bytes. A terminal sends a sequence in one write, but a slow link (ssh) can split it
// across two reads; a human does not type the next key this fast.
inline constexpr int kEscapeWaitMs = 50;
// The longest wait that ESCDELAY may ask for: curses' own default.
inline constexpr int kMaxEscapeWaitMs = 1000;

// The Esc wait that ESCDELAY asks for, in milliseconds as curses reads it (`escdelay` is the
// variable's value, nullptr when it is unset): a whole number from 0 to kMaxEscapeWaitMs in
// digits alone, such as "0", "25" or "200". Anything else ("", " 25", "-5", "50ms", "1e3",
// "99999") and no value give kEscapeWaitMs.
int EscapeWaitFrom(const char* escdelay);

class TerminalKeyboard : public Keyboard {
 public:
  // `present` shows the screen; it is called before every wait. `check_break` acts on the
  // break and pause keys; it is called on every wake-up and may throw. The channel must
  // outlive the keyboard.
  TerminalKeyboard(InputChannel& channel, KeyDecoder decoder, std::function<void()> present,
                   std::function<void()> check_break, int escape_wait_ms = kEscapeWaitMs);

  // True when a decoded key is ready, a held start's wait has run out, or the channel has
  // input now. False once the terminal's input has ended and every key was taken.
  bool KeyWaiting() override;

  // The next key; waits without limit when nothing is held and at most the Esc wait when a
  // start is held. After the terminal hung up (the channel's input ended) it gives the keys
  // still held and then kEndOfInput every time.
  Key ReadKey() override;

  // Drops decoded keys, held bytes and the terminal's pending input.
  void DropTypeAhead() override;

  // For the pause, which only a key typed during it ends. StartFreshKeys sets the keys typed
  // so far aside: they stay typed ahead, first for ReadKey. ReadFreshKeyOrWake then gives the
  // keys typed since, one at a time, through the same decoder and Esc wait, or nothing when
  // the signal pipe woke the wait; what it has not given stays typed ahead after the keys set
  // aside, in the order typed. It neither presents the screen nor checks the break: the
  // pause acts on the signals itself.
  void StartFreshKeys();
  std::optional<Key> ReadFreshKeyOrWake();

  int escape_wait_ms() const { return escape_wait_ms_; }

 private:
  // The next key, from the keys set aside first unless `fresh`. With `fresh` no hooks are
  // called and a wake-up gives nothing.
  std::optional<Key> Next(bool fresh);
  int EscapeWaitLeft() const;
  void Receive();

  InputChannel& channel_;
  KeyDecoder decoder_;
  std::function<void()> present_;
  std::function<void()> check_break_;
  int escape_wait_ms_;
  std::deque<Key> ahead_;  // decoded and not taken: by KeyWaiting, or set aside for the pause
  std::string incoming_;   // kept to reuse its capacity across reads
  std::chrono::steady_clock::time_point last_input_{};
  bool ended_ = false;
};

}  // namespace vardeln::terminal
