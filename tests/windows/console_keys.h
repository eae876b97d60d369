// Key records as a PC keyboard with the US layout gives them to a Windows console program:
// virtual-key code, scan code, character and control-key state.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace vardeln::windows_test {

struct KeyRecord {
  WORD virtual_key = 0;
  WORD scan_code = 0;
  wchar_t character = 0;
  DWORD control_state = 0;
};

struct NamedKeyRow {
  std::string_view name;
  KeyRecord key;
};

// The keys the cases press by name. The arrows, Home, End, Insert and Delete of the cursor
// block are enhanced keys; Ctrl+Break comes as VK_CANCEL on the scan code of Scroll Lock, with
// the character a Ctrl+C gives, as the US layout's table has it.
inline constexpr NamedKeyRow kNamedKeys[] = {
    {"Enter", {VK_RETURN, 0x1c, L'\r', 0}},
    {"Backspace", {VK_BACK, 0x0e, L'\b', 0}},
    {"Tab", {VK_TAB, 0x0f, L'\t', 0}},
    {"Shift+Tab", {VK_TAB, 0x0f, L'\t', SHIFT_PRESSED}},
    {"Esc", {VK_ESCAPE, 0x01, 0x1b, 0}},
    {"Left", {VK_LEFT, 0x4b, 0, ENHANCED_KEY}},
    {"Right", {VK_RIGHT, 0x4d, 0, ENHANCED_KEY}},
    {"Up", {VK_UP, 0x48, 0, ENHANCED_KEY}},
    {"Down", {VK_DOWN, 0x50, 0, ENHANCED_KEY}},
    {"Home", {VK_HOME, 0x47, 0, ENHANCED_KEY}},
    {"End", {VK_END, 0x4f, 0, ENHANCED_KEY}},
    {"Insert", {VK_INSERT, 0x52, 0, ENHANCED_KEY}},
    {"Delete", {VK_DELETE, 0x53, 0, ENHANCED_KEY}},
    {"Ctrl+Left", {VK_LEFT, 0x4b, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED}},
    {"Ctrl+Right", {VK_RIGHT, 0x4d, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED}},
    {"Ctrl+End", {VK_END, 0x4f, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED}},
    {"F1", {VK_F1, 0x3b, 0, 0}},
    {"F12", {VK_F12, 0x58, 0, 0}},
    {"Pause", {VK_PAUSE, 0x45, 0, 0}},
    {"Ctrl+B", {'B', 0x30, 0x02, LEFT_CTRL_PRESSED}},
    {"Ctrl+C", {'C', 0x2e, 0x03, LEFT_CTRL_PRESSED}},
    {"Ctrl+P", {'P', 0x19, 0x10, LEFT_CTRL_PRESSED}},
    {"Ctrl+T", {'T', 0x14, 0x14, LEFT_CTRL_PRESSED}},
    {"Ctrl+Break", {VK_CANCEL, 0x46, 0x03, LEFT_CTRL_PRESSED | ENHANCED_KEY}},
};

inline KeyRecord NamedKey(std::string_view name) {
  for (const NamedKeyRow& row : kNamedKeys)
    if (row.name == name) return row.key;
  return {};
}

// The US layout's keys for the characters a case types; a character it has no key for comes
// as a typed character with no key (virtual-key code 0), as an input method gives it.
inline KeyRecord KeyOfCharacter(wchar_t c) {
  static constexpr char kRow1[] = "qwertyuiop";
  static constexpr char kRow2[] = "asdfghjkl";
  static constexpr char kRow3[] = "zxcvbnm";
  KeyRecord key{0, 0, c, 0};
  const wchar_t lower = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  if (lower != c) key.control_state = SHIFT_PRESSED;
  const auto in = [&](const char* row, WORD first_scan) {
    for (WORD i = 0; row[i] != '\0'; ++i) {
      if (static_cast<wchar_t>(row[i]) == lower) {
        key.virtual_key = static_cast<WORD>(lower - L'a' + 'A');
        key.scan_code = static_cast<WORD>(first_scan + i);
        return true;
      }
    }
    return false;
  };
  if (in(kRow1, 0x10) || in(kRow2, 0x1e) || in(kRow3, 0x2c)) return key;
  if (c >= L'1' && c <= L'9')
    return {static_cast<WORD>(c), static_cast<WORD>(0x02 + (c - L'1')), c, 0};
  switch (c) {
    case L'0':
      return {'0', 0x0b, c, 0};
    case L' ':
      return {VK_SPACE, 0x39, c, 0};
    case L'.':
      return {VK_OEM_PERIOD, 0x34, c, 0};
    case L',':
      return {VK_OEM_COMMA, 0x33, c, 0};
    case L'-':
      return {VK_OEM_MINUS, 0x0c, c, 0};
    case L'+':
      return {VK_OEM_PLUS, 0x0d, c, SHIFT_PRESSED};
    case L'&':
      return {'7', 0x08, c, SHIFT_PRESSED};
    default:
      return key;
  }
}

inline std::vector<KeyRecord> KeysOfText(std::wstring_view text) {
  std::vector<KeyRecord> keys;
  for (const wchar_t c : text)
    keys.push_back(KeyOfCharacter(c));
  return keys;
}

}  // namespace vardeln::windows_test
