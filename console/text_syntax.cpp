#include "console/text_syntax.h"

namespace vardeln::console {
namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

}  // namespace

std::optional<std::string> ParseText(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return std::string();
  line.remove_prefix(first);

  if (line.front() == kQuote) {
    line.remove_prefix(1);
    const std::size_t close = line.find(kQuote);
    if (close == std::string_view::npos) return std::string(line);
    if (line.find_first_not_of(kBlank, close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(0, close));
  }

  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, line.find_last_not_of(kBlank) + 1));
}

}  // namespace vardeln::console
