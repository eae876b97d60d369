// Keys from redirected standard input: every byte is the same byte typed, with no escape
// sequences. A line feed ends a line like Enter (Character(13)) except directly after a
// carriage return, where it is dropped, so Unix and DOS text files both give one entry per
// line. UTF-8 is decoded as typed text (utf8_decoder.h).
#pragma once

#include <cstddef>
#include <string>

#include "console/keyboard.h"
#include "frontend/input_channel.h"
#include "frontend/keyboard_host.h"
#include "frontend/utf8_decoder.h"

namespace vardeln::frontend {

using console::Key;
using console::Keyboard;

class StreamKeyboard : public Keyboard {
 public:
  // The host as for TerminalKeyboard: it presents before every wait and checks for a break
  // on every wake-up. The channel and the host must outlive the keyboard.
  StreamKeyboard(InputChannel& channel, KeyboardHost& host);

  // True while decoded keys or bytes of the last read remain.
  bool KeyWaiting() override;

  // The next key; reads the next chunk when the last one is used up. Once the input has
  // ended and every byte was taken: kEndOfInput, every time. A read that fails (a directory,
  // a descriptor open for writing only) is no end of the input: it throws std::system_error
  // with its errno.
  Key ReadKey() override;

  // Does nothing: the bytes still to come are the redirected input itself, not keys typed
  // ahead, and dropping a chunk of them would lose an arbitrary part of it.
  void DropTypeAhead() override {}

 private:
  InputChannel& channel_;
  KeyboardHost& host_;
  std::string buffer_;  // the last chunk read
  std::size_t head_ = 0;
  Utf8Decoder utf8_;
  DecodedKeys decoded_;
  std::size_t next_decoded_ = 0;
  bool after_carriage_return_ = false;
  bool ended_ = false;
};

}  // namespace vardeln::frontend
