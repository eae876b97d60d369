// The line editor's keys from the page. A wait for a key suspends the program until the page
// delivers an event, so the page stays responsive and uses no processor time meanwhile.
#pragma once

#include <functional>

#include "console/keyboard.h"
#include "web/page_input.h"

namespace vardeln::web {

class PageKeyboard : public console::Keyboard {
 public:
  // `present` shows the screen before every wait, `check_break` acts on the combinations
  // after every wake-up (it may throw).
  PageKeyboard(PageInput& input, std::function<void()> present, std::function<void()> check_break);

  bool KeyWaiting() override;
  console::Key ReadKey() override;
  void DropTypeAhead() override;

 private:
  PageInput& input_;
  std::function<void()> present_;
  std::function<void()> check_break_;
};

}  // namespace vardeln::web
