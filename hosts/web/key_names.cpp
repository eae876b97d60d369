#include "hosts/web/key_names.h"

#include <array>
#include <utility>

namespace vardeln::hosts::web_host {
namespace {

using console::KeyCode;

constexpr std::array<std::pair<std::string_view, KeyCode>, 29> kNames{{
    {"Up", KeyCode::kUp},
    {"Down", KeyCode::kDown},
    {"Left", KeyCode::kLeft},
    {"Right", KeyCode::kRight},
    {"Home", KeyCode::kHome},
    {"End", KeyCode::kEnd},
    {"Insert", KeyCode::kInsert},
    {"Delete", KeyCode::kDelete},
    {"PageUp", KeyCode::kPageUp},
    {"PageDown", KeyCode::kPageDown},
    {"F1", KeyCode::kF1},
    {"F2", KeyCode::kF2},
    {"F3", KeyCode::kF3},
    {"F4", KeyCode::kF4},
    {"F5", KeyCode::kF5},
    {"F6", KeyCode::kF6},
    {"F7", KeyCode::kF7},
    {"F8", KeyCode::kF8},
    {"F9", KeyCode::kF9},
    {"F10", KeyCode::kF10},
    {"F11", KeyCode::kF11},
    {"F12", KeyCode::kF12},
    {"CtrlLeft", KeyCode::kCtrlLeft},
    {"CtrlRight", KeyCode::kCtrlRight},
    {"CtrlHome", KeyCode::kCtrlHome},
    {"CtrlEnd", KeyCode::kCtrlEnd},
    {"CtrlPageDown", KeyCode::kCtrlPageDown},
    {"ShiftTab", KeyCode::kShiftTab},
    {"OtherExtended", KeyCode::kOtherExtended},
}};

}  // namespace

std::optional<KeyCode> KeyCodeNamed(std::string_view name) {
  for (const auto& [key_name, code] : kNames) {
    if (key_name == name) return code;
  }
  return std::nullopt;
}

}  // namespace vardeln::hosts::web_host
