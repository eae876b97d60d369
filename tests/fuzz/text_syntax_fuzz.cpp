// Any byte line through the text syntax: an accepted text is a piece of the line, never
// longer than it; a quoted text holds no quote; an unquoted one holds no comma and no blank at
// either end; a refusal always has a reason in the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_syntax.h"

using vardeln::console::ParseText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> text = ParseText(line);
  const std::size_t first = line.find_first_not_of(' ');
  const bool quoted = first != std::string_view::npos && line[first] == '"';

  if (!text) {
    // Refused only for a comma in an unquoted text or something after a closing quote.
    if (!quoted && line.find(',') == std::string_view::npos) std::abort();
    if (quoted && line.find('"', first + 1) == std::string_view::npos) std::abort();
    return 0;
  }
  if (text->size() > line.size()) std::abort();
  if (line.find(*text) == std::string_view::npos) std::abort();
  if (quoted) {
    if (text->find('"') != std::string::npos) std::abort();
    return 0;
  }
  if (text->find(',') != std::string::npos) std::abort();
  if (!text->empty() && (text->front() == ' ' || text->back() == ' ')) std::abort();
  // Unquoted and accepted: the line is blanks, the text, blanks.
  if (text->empty()) return 0;
  if (line.substr(first, text->size()) != *text) std::abort();
  if (line.find_first_not_of(' ', first + text->size()) != std::string_view::npos) std::abort();
  return 0;
}
