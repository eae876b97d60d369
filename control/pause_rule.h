// The pause and the break, as every host applies them to what is typed, in the order typed.
// The pause starts at its combination and ends at the next key typed after it, which it
// consumes, or at the break, which it spends; Insert is consumed without ending it (Alt and
// the lock keys alone send nothing to a terminal, and Alt with a key is that key, so only
// Insert of the keys that change no text is left to stand for them). A second pause
// combination during the pause does nothing. Keys typed before the pause stay typed ahead;
// the printer-echo combination is the run's at any time (a host keeps one typed during the
// pause for the next break check).
#pragma once

#include "console/key.h"

namespace vardeln::control {

class PauseRule {
 public:
  bool paused() const { return paused_; }

  // The pause combination: true when it starts the pause (the run's pause event), false
  // during one.
  bool Pause() {
    if (paused_) return false;
    paused_ = true;
    return true;
  }

  // A key: true when it is the line's (typed ahead); during the pause it is consumed, and
  // ends the pause unless it is Insert.
  bool Key(console::Key key) {
    if (!paused_) return true;
    if (key.code != console::KeyCode::kInsert) paused_ = false;
    return false;
  }

  // The break combination: true when it is the run's break; during the pause it ends the
  // pause and is spent on it.
  bool Break() {
    if (!paused_) return true;
    paused_ = false;
    return false;
  }

 private:
  bool paused_ = false;
};

}  // namespace vardeln::control
