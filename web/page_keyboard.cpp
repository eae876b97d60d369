#include "web/page_keyboard.h"

#include <utility>

#include "web/js_bridge.h"

namespace vardeln::web {

PageKeyboard::PageKeyboard(PageInput& input, std::function<void()> present,
                           std::function<void()> check_break)
    : input_(input), present_(std::move(present)), check_break_(std::move(check_break)) {}

bool PageKeyboard::KeyWaiting() {
  PullPageEvents(input_);
  return input_.KeyWaiting();
}

console::Key PageKeyboard::ReadKey() {
  for (;;) {
    PullPageEvents(input_);
    if (const auto key = input_.NextKey()) return *key;
    present_();
    WaitForPageEvent();
    PullPageEvents(input_);
    check_break_();
  }
}

void PageKeyboard::DropTypeAhead() {
  PullPageEvents(input_);
  input_.DropKeys();
}

}  // namespace vardeln::web
