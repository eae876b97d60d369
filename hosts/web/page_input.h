// What the page delivers, in the order it was typed: keys, and the break, pause and
// printer-echo combinations. The pause starts at its combination and ends at the next key
// typed after it (that key is consumed) or at the break; Insert is consumed without ending
// it. Keys typed before the pause stay typed ahead.
#pragma once

#include <deque>
#include <optional>

#include "console/key.h"
#include "control/run_control.h"

namespace vardeln::hosts::web_host {

enum class PageEvent { kKey, kBreak, kPause, kPrinter };

class PageInput {
 public:
  void Take(PageEvent event, console::Key key = {});

  bool KeyWaiting() const { return !keys_.empty(); }
  std::optional<console::Key> NextKey();
  void DropKeys() { keys_.clear(); }

  // The combinations since the last call, each at most once.
  control::RunEvents TakeRunEvents();
  bool paused() const { return paused_; }

 private:
  std::deque<console::Key> keys_;
  control::RunEvents events_;
  bool paused_ = false;
};

}  // namespace vardeln::hosts::web_host
