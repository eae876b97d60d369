/*
 * Carries out the console's screen-wide operations and switches printing between the screen and a
 * redirected stream. RedirectOutput changes the output that printed items go to, while clearing,
 * colours and the function-key row act on the screen model even when output is redirected.
 */
#include "console/console.h"

#include <string>

#include "runtime/fault.h"

namespace vardeln::console {

std::string CharacterText(int code) {
  if (code < 0 || code > 255) throw runtime::Fault(runtime::kIllegalFunctionCall);
  return std::string(1, static_cast<char>(code));
}

void Console::RedirectOutput(ByteSink* stream) {
  stream_output_.set_stream(stream);
  if (stream) {
    output_ = &stream_output_;
  } else {
    output_ = &screen_output_;
  }
}

void Console::ClearScreen() {
  for (int row = 1; row <= kTextRows; ++row)
    screen_.FillRow(row, ' ');
  WriteFunctionKeyRow();
  screen_.set_position(1, 1);
}

void Console::SetColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw runtime::Fault(runtime::kIllegalFunctionCall);
  }
  // Backgrounds 8 to 15 fold onto 0 to 7, and a foreground of 16 or more adds 128 for blinking.
  // The largest case, 31 on 15, gives 7 * 16 + 15 + 128 = 255, which still fits the byte.
  const int attribute = (background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0);
  screen_.set_attribute(static_cast<std::uint8_t>(attribute));
}

void Console::SetFunctionKeyRow(bool on) {
  function_key_row_ = on;
  WriteFunctionKeyRow();
}

void Console::WriteFunctionKeyRow() {
  // Blanking comes before the test of the flag, so switching the row off erases the numbers
  // already there.
  screen_.FillRow(kFunctionKeyRow, ' ');
  if (!function_key_row_) return;
  // Keys F1 to F10, eight columns to a key: the numbers stand in columns 1, 9, ..., 73.
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    screen_.SetRun(kFunctionKeyRow, 1 + (key - 1) * 8,
                   reinterpret_cast<const std::uint8_t*>(number.data()),
                   static_cast<int>(number.size()));
  }
}

void Console::WriteStandardOutput(std::string_view text) {
  for (const char c : text)
    WriteStandardOutput(static_cast<std::uint8_t>(c));
}

}  // namespace vardeln::console
