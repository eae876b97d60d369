/*
 * Asks for a line until one converts. InputNumber and InputText work alike: ReadLine shows the
 * prompt and returns the edited line, a parser judges it, and Refuse reports a bad one before the
 * loop asks again.
 */
#include "console/entry.h"

#include <optional>

#include "console/line_editor.h"
#include "console/number_syntax.h"
#include "console/text_syntax.h"
#include "runtime/fault.h"
#include "runtime/messages.h"

namespace vardeln::console {

Entry::Entry(Console& console, Keyboard& keyboard, StandardStreams streams)
    : console_(console), keyboard_(keyboard), streams_(streams) {}

void Entry::InputNumber(std::string_view prompt, unsigned flags, runtime::Single& variable) {
  for (;;) {
    const std::string line = ReadLine(prompt, flags);
    const NumberResult result = ParseNumber(line);
    switch (result.status) {
      case NumberStatus::kAccepted:
        variable = result.value;
        return;
      case NumberStatus::kRefused:
        // A plain refusal has no cause to name, so the empty message leaves just the request to
        // redo.
        Refuse({});
        break;
      case NumberStatus::kOverflow:
        Refuse(runtime::MessageText(runtime::kOverflow));
        break;
      case NumberStatus::kTypeMismatch:
        Refuse(runtime::MessageText(runtime::kTypeMismatch));
        break;
    }
  }
}

void Entry::InputText(std::string_view prompt, unsigned flags, std::string& variable) {
  for (;;) {
    const std::string line = ReadLine(prompt, flags);
    std::optional<std::string> text = ParseText(line);
    // Tests whether the parser returned a text at all, not whether it has characters: an empty
    // text that was accepted is stored like any other.
    if (text) {
      variable = std::move(*text);
      return;
    }
    Refuse({});
  }
}

std::string Entry::ReadLine(std::string_view prompt, unsigned flags) {
  // The prompt wraps after column 80 instead of moving to the next row as an item would.
  if (!prompt.empty()) console_.PutChars(prompt);
  if (!(flags & NoQuestionMark)) console_.PutChars("? ");
  // Typing is echoed if either side is a console; only with both input and output redirected is
  // there no echo.
  const EditorMode mode{.echo = streams_.input_is_console || streams_.output_is_console,
                        .keys_from_terminal = streams_.input_is_console};
  LineEditor editor(console_, keyboard_, mode);
  const std::string line = editor.Edit();

  // The accepted line goes once more from its first byte to a redirected standard output and
  // to the printer; on the screen it stands already.
  console_.WriteAcceptedLine(line);
  if (!(flags & StayOnRow)) {
    console_.NewLine();
    // With output redirected, the line end above went to the stream. The row typed at the console
    // stands on the screen model, which needs a line end of its own.
    if (console_.output_redirected() && streams_.input_is_console) console_.screen().NewLine();
  }
  return line;
}

void Entry::Refuse(std::string_view message) {
  if (!message.empty()) {
    // After an entry with StayOnRow the typed row is still open, so it is ended first and the
    // message starts at column 1.
    console_.NewLine();
    console_.PutChars(message);
  }
  console_.NewLine();
  console_.PutChars("Redo from start");
  console_.NewLine();
}

}  // namespace vardeln::console
