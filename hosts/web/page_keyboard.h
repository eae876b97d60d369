// The line editor's keys from the page. A wait for a key suspends the program until the page
// delivers an event, so the page stays responsive and uses no processor time meanwhile.
#pragma once

#include "console/keyboard.h"
#include "frontend/keyboard_host.h"
#include "hosts/web/page_input.h"

namespace vardeln::hosts::web_host {

class PageKeyboard : public console::Keyboard {
 public:
  // The host shows the screen before every wait and acts on the combinations after every
  // wake-up (which may throw).
  PageKeyboard(PageInput& input, frontend::KeyboardHost& host);

  bool KeyWaiting() override;
  console::Key ReadKey() override;
  void DropTypeAhead() override;

 private:
  PageInput& input_;
  frontend::KeyboardHost& host_;
};

}  // namespace vardeln::hosts::web_host
