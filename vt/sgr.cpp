#include "vt/sgr.h"

#include <array>

namespace vardeln::vt {
namespace {

struct Pen {
  int foreground;  // SGR code 30-37 or 90-97
  int background;  // SGR code 40-47
  bool bold;
  bool blink;
};

Pen PenOf(std::uint8_t attribute, int colors) {
  const int foreground = attribute & 0x0F;
  const bool bright = foreground >= 8;
  const int ansi = AnsiColor(foreground & 7);
  const bool sixteen = colors >= 16;
  return Pen{
      .foreground = (bright && sixteen ? 90 : 30) + ansi,
      .background = 40 + AnsiColor((attribute >> 4) & 7),
      .bold = bright && !sixteen,
      .blink = (attribute & 0x80) != 0,
  };
}

void AddParameter(std::string& parameters, int value) {
  if (!parameters.empty()) parameters += ';';
  parameters += std::to_string(value);
}

}  // namespace

int AnsiColor(int pc_color) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pc_color & 7)];
}

std::string SgrTransition(std::optional<std::uint8_t> from, std::uint8_t to, int colors) {
  if (from == to) return {};
  const Pen next = PenOf(to, colors);
  std::string parameters;
  if (!from) {
    AddParameter(parameters, 0);
    if (next.bold) AddParameter(parameters, 1);
    if (next.blink) AddParameter(parameters, 5);
    AddParameter(parameters, next.foreground);
    AddParameter(parameters, next.background);
    return "\x1b[" + parameters + "m";
  }
  const Pen last = PenOf(*from, colors);
  if (next.bold != last.bold) AddParameter(parameters, next.bold ? 1 : 22);
  if (next.blink != last.blink) AddParameter(parameters, next.blink ? 5 : 25);
  if (next.foreground != last.foreground) AddParameter(parameters, next.foreground);
  if (next.background != last.background) AddParameter(parameters, next.background);
  if (parameters.empty()) return {};
  return "\x1b[" + parameters + "m";
}

}  // namespace vardeln::vt
