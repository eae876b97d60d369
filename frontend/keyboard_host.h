// What a keyboard asks of the run around each wait for a key: the screen shown before it
// waits, the break check after every wake-up. The process implements it before any keyboard
// exists, so a keyboard is complete when it is made.
#pragma once

namespace vardeln::frontend {

class KeyboardHost {
 public:
  virtual ~KeyboardHost() = default;
  // Shows the screen and sends the output on.
  virtual void Present() = 0;
  // Acts on the break, pause and printer-echo signals; may throw what the run's break check
  // throws (runtime::Break, runtime::Terminate, runtime::Fault).
  virtual void CheckBreak() = 0;
};

}  // namespace vardeln::frontend
