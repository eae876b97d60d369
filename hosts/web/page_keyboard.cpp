#include "hosts/web/page_keyboard.h"

#include "hosts/web/js_bridge.h"

namespace vardeln::hosts::web_host {

PageKeyboard::PageKeyboard(PageInput& input, frontend::KeyboardHost& host)
    : input_(input), host_(host) {}

bool PageKeyboard::KeyWaiting() {
  PullPageEvents(input_);
  return input_.KeyWaiting();
}

console::Key PageKeyboard::ReadKey() {
  for (;;) {
    PullPageEvents(input_);
    if (const auto key = input_.NextKey()) return *key;
    host_.Present();
    WaitForPageEvent();
    PullPageEvents(input_);
    host_.CheckBreak();
  }
}

void PageKeyboard::DropTypeAhead() {
  PullPageEvents(input_);
  input_.DropKeys();
}

}  // namespace vardeln::hosts::web_host
