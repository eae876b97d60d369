#include "hosts/web/page_input.h"

#include <utility>

namespace vardeln::hosts::web_host {

void PageInput::Take(PageEvent event, console::Key key) {
  switch (event) {
    case PageEvent::kKey:
      if (pause_.Key(key)) keys_.push_back(key);
      return;
    case PageEvent::kBreak:
      if (pause_.Break()) events_.break_key = true;
      return;
    case PageEvent::kPause:
      if (pause_.Pause()) events_.pause_key = true;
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
