// The names the page's key table uses for the extended keys of the line editor.
#pragma once

#include <optional>
#include <string_view>

#include "console/key.h"

namespace vardeln::hosts::web_host {

// "Left", "CtrlEnd", "F5", ...: the key code of that name, or nothing.
std::optional<console::KeyCode> KeyCodeNamed(std::string_view name);

}  // namespace vardeln::hosts::web_host
