#include "hosts/web/page_input.h"

#include <utility>

namespace vardeln::hosts::web_host {

void PageInput::Take(PageEvent event, console::Key key) {
  switch (event) {
    case PageEvent::kKey:
      if (!paused_) {
        keys_.push_back(key);
      } else if (key.code != console::KeyCode::kInsert) {
        paused_ = false;
      }
      return;
    case PageEvent::kBreak:
      if (paused_) {
        paused_ = false;  // spent on the pause
      } else {
        events_.break_key = true;
      }
      return;
    case PageEvent::kPause:
      if (!paused_) {
        paused_ = true;
        events_.pause_key = true;
      }
      return;
    case PageEvent::kPrinter:
      events_.printer_key = true;
      return;
  }
}

std::optional<console::Key> PageInput::NextKey() {
  if (keys_.empty()) return std::nullopt;
  const console::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

control::RunEvents PageInput::TakeRunEvents() {
  return std::exchange(events_, control::RunEvents{});
}

}  // namespace vardeln::hosts::web_host
