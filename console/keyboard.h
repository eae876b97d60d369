// Where the line editor takes its keys from: the terminal, redirected standard input, or a
// script in tests. Implementations present the screen before they wait and call the break
// check on every wake-up.
#pragma once

#include "console/key.h"

namespace vardeln::console {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when a key can be read without waiting.
  virtual bool KeyWaiting() = 0;

  // The next key, waiting for it when none is there. Presents the screen first. May throw
  // what the break check throws. Redirected input that has ended gives kEndOfInput.
  virtual Key ReadKey() = 0;

  // Drops every key typed ahead.
  virtual void DropTypeAhead() = 0;
};

}  // namespace vardeln::console
