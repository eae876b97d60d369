// What the page delivers, in the order it was typed: keys, and the break, pause and
// printer-echo combinations, through the pause rule (control/pause_rule.h).
#pragma once

#include <deque>
#include <optional>

#include "console/key.h"
#include "control/pause_rule.h"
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
  bool paused() const { return pause_.paused(); }

 private:
  std::deque<console::Key> keys_;
  control::RunEvents events_;
  control::PauseRule pause_;
};

}  // namespace vardeln::hosts::web_host
