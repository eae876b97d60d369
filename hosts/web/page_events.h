// How the page's script hands an event to the program: one number, its kind in the top byte
// and, for a key, its value below. The page asks for the kinds by name and for the width of
// the value (vardeln_event_kind, vardeln_event_value_bits in entry_points.cpp) before the
// first run, so these numbers are written here only.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vardeln::hosts::web_host {

enum class EventKind : int {
  kExtendedKey = 0,  // value: a console::KeyCode
  kCharacter = 1,    // value: the Unicode code point typed
  kBreak = 2,
  kPause = 3,
  kPrinter = 4,
};

constexpr int kEventValueBits = 24;
constexpr int kEventValueMask = (1 << kEventValueBits) - 1;

// The names the page's script uses for the kinds (page/events.js).
constexpr std::array<std::pair<std::string_view, EventKind>, 5> kEventKindNames{{
    {"key", EventKind::kExtendedKey},
    {"char", EventKind::kCharacter},
    {"break", EventKind::kBreak},
    {"pause", EventKind::kPause},
    {"printer", EventKind::kPrinter},
}};

constexpr std::optional<EventKind> EventKindNamed(std::string_view name) {
  for (const auto& [kind_name, kind] : kEventKindNames) {
    if (kind_name == name) return kind;
  }
  return std::nullopt;
}

}  // namespace vardeln::hosts::web_host
