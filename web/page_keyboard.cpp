#include "web/page_keyboard.h"

#include "web/js_bridge.h"

namespace vardeln::web {

PageKeyboard::PageKeyboard(PageInput& input, terminal::KeyboardHost& host)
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

}  // namespace vardeln::web
