// The rules of the print position, written once for both outputs: the line-fit rule of an
// item, the 14-column print zones, the tab rule, byte 13 as the line end and the bell of
// standard output; and the printer's tee of what is written.
//
// An output `Path` derives from PrintRules<Path> and gives it these, inline:
//   int column()                the print position's column, 1 to 81
//   void MakeRoom()             room for one of the writes below
//   bool PutOneGlyph(item, end) as PutItem, in the quickest way for an item of one byte; it
//                               may refuse any other
//   bool PutItem(item, end)     the item in one go when it fits on the row and holds no byte 13,
//                               then a line end when `end`; false, with nothing written, when
//                               it does not fit, holds a byte 13 or finds no room
//   bool PutRun(b, n)           n glyphs b (no byte 13) that fit on the row; false, with nothing
//                               written, when it finds no room
//   bool PutBlanks(n)           n blanks that fit on the row; false, with nothing written, when
//                               it finds no room
//   void Glyph(b)               one glyph; at column 81 the line breaks first
//   void LineEnd()              column 1 of the next row
//   void Teletype(b)            a byte of the system's character output, not the bell
//   void Retype(line)           the accepted line of keyboard entry, once more
#pragma once

#include <cstdint>
#include <string_view>

#include "console/cp437.h"
#include "console/output.h"
#include "console/printer_echo.h"
#include "console/screen.h"

namespace vardeln::console {

inline constexpr int kZoneWidth = 14;
inline constexpr std::uint8_t kBellByte = 7;

// Enough blanks for any tab or zone on an 80-column row.
inline constexpr std::string_view kBlankRow =
    "                                                                                ";
static_assert(kBlankRow.size() == kScreenWidth);

template <class Path>
class PrintRules : public Output {
 public:
  explicit PrintRules(PrinterEcho& echo) : echo_(echo) {}

  void PutChar(std::uint8_t b) final {
    if (b == kCarriageReturnByte) {
      NewLine();
      return;
    }
    path().Glyph(b);
    echo_.Glyph(b);
  }

  void PutChars(std::string_view bytes) final {
    // Bytes that fit on the row land as they would one by one.
    if (!echo_.on() && path().PutItem(bytes, false)) return;
    for (const char c : bytes)
      PutChar(static_cast<std::uint8_t>(c));
  }

  void NewLine() final {
    path().LineEnd();
    echo_.LineEnd();
  }

  void PrintText(std::string_view text, PrintSeparator separator) final {
    // Most items are one glyph of a frame, and fit on the row: the quickest step of all.
    if (separator != PrintSeparator::Comma && !echo_.on() &&
        path().PutOneGlyph(text, separator == PrintSeparator::LineEnd)) {
      return;
    }
    PrintTextStepByStep(text, separator);
  }

  void PrintRepeated(std::string_view text, int count) final {
    // One glyph, `count` times along the row: the glyphs land as the items would one by one.
    if (text.size() == 1 && static_cast<std::uint8_t>(text.front()) != kCarriageReturnByte &&
        count >= 0 && count <= kPendingColumn - path().column() && !echo_.on() &&
        path().PutRun(static_cast<std::uint8_t>(text.front()), count)) {
      return;
    }
    for (int i = 0; i < count; ++i)
      PrintText(text, PrintSeparator::Semicolon);
  }

  void TabTo(int column) final {
    const int target = column < 1 ? 0 : (column - 1) % kScreenWidth;
    const int used = path().column() - 1;
    if (target >= used && !echo_.on() && path().PutBlanks(target - used)) return;
    TabToStepByStep(target, used);
  }

  void WriteStandardOutput(std::uint8_t b) final {
    if (b == kBellByte) {
      path().Bell();
      return;
    }
    path().Teletype(b);
    echo_.StandardOutput(b);
  }

  void WriteAcceptedLine(std::string_view line) final {
    path().Retype(line);
    echo_.Glyphs(line);
  }

 private:
  Path& path() { return static_cast<Path&>(*this); }

  // The rules in full, for what the quick steps above leave; out of line, so that those stay
  // short.
  [[gnu::noinline]] void PrintTextStepByStep(std::string_view text, PrintSeparator separator) {
    // Next most items fit on the row, with nothing or a line end after them: one step.
    if (separator != PrintSeparator::Comma && !echo_.on() &&
        path().PutItem(text, separator == PrintSeparator::LineEnd)) {
      return;
    }
    WriteItem(text);
    if (separator != PrintSeparator::Semicolon) ApplySeparator(separator);
  }

  [[gnu::noinline]] void TabToStepByStep(int target, int used) {
    int spaces = target - used;
    if (target < used) {
      NewLine();
      spaces = target;
    }
    WriteBlanks(spaces);
  }

  void WriteItem(std::string_view item) {
    const int length = static_cast<int>(item.size());
    if (length > kPendingColumn - path().column() && path().column() > 1) NewLine();
    // An item that fits on the row goes in one piece, with the same result as byte by byte.
    path().MakeRoom();
    if (path().PutItem(item, false)) {
      echo_.Glyphs(item);
      return;
    }
    for (const char c : item)
      PutChar(static_cast<std::uint8_t>(c));
  }

  void ApplySeparator(PrintSeparator separator) {
    switch (separator) {
      case PrintSeparator::Semicolon:
        return;
      case PrintSeparator::LineEnd:
        NewLine();
        return;
      case PrintSeparator::Comma: {
        const int column = path().column();
        const int n = kZoneWidth - (column - 1) % kZoneWidth;
        if (kPendingColumn - column >= n + kZoneWidth) {
          WriteBlanks(n);
        } else if (column != 1) {
          NewLine();
        }
        return;
      }
    }
  }

  void WriteBlanks(int n) {
    if (n <= 0) return;
    path().MakeRoom();
    path().PutBlanks(n);
    echo_.Glyphs(kBlankRow.substr(0, static_cast<std::size_t>(n)));
  }

  PrinterEcho& echo_;
};

}  // namespace vardeln::console
