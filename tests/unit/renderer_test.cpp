#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "terminal/sgr.h"
#include "terminal/terminfo.h"
#include "tests/harness/terminal_emulator.h"

namespace vardeln::terminal {

using console::Cell;
using console::Console;
using console::Cp437ToUtf8;
using console::CursorShape;
using console::kScreenHeight;
using console::kScreenWidth;
using console::PrintSeparator;
using console::Screen;
namespace {

using harness::TerminalEmulator;

const std::string kHide = "\x1b[?25l";
const std::string kShow = "\x1b[?25h";

TerminalCaps CapsWithoutScrollRegion() {
  TerminfoSource source;
  source.available = true;
  source.string = [](const char*) { return std::nullopt; };
  source.number = [](const char* name) -> std::optional<int> {
    return std::string_view(name) == "colors" ? std::optional<int>(256) : std::nullopt;
  };
  source.with_parameters = [](const std::string& s, int, int) { return s; };
  return TerminalCaps::Load(source);
}

TerminalCaps EightColorCaps() {
  TerminfoSource source;
  source.available = true;
  source.string = [](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "csr") return "\x1b[%i%p1%d;%p2%dr";
    if (std::string_view(name) == "Ss") return "\x1b[%p1%d q";
    return std::nullopt;
  };
  source.number = [](const char* name) -> std::optional<int> {
    return std::string_view(name) == "colors" ? std::optional<int>(8) : std::nullopt;
  };
  source.with_parameters = [](const std::string& s, int a, int b) {
    return TerminfoWithParameters(s, a, b);
  };
  return TerminalCaps::Load(source);
}

// Control bytes outside escape sequences, other than CR and LF (cursor moves and the scroll
// replay) and BEL (the bells asked for). A cell byte that reached the terminal raw would
// show up here or as a wrong cell in the emulator.
std::string StrayControls(std::string_view bytes) {
  std::string stray;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      ++i;
      if (i < bytes.size() && bytes[i] == '[') {
        ++i;
        while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) < 0x40 ||
                                    static_cast<unsigned char>(bytes[i]) > 0x7E)) {
          ++i;
        }
      } else {
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
               static_cast<unsigned char>(bytes[i]) <= 0x2F) {
          ++i;
        }
      }
      continue;
    }
    if (b == '\r' || b == '\n' || b == '\a') continue;
    if (b < 0x20 || b == 0x7F) stray += static_cast<char>(b);
  }
  return stray;
}

int Count(std::string_view bytes, char c) {
  int n = 0;
  for (const char b : bytes)
    n += b == c ? 1 : 0;
  return n;
}

// Checks every cell the terminal shows against the model: glyph, colours, blink; and cells
// outside the model blank in the default colours.
void ExpectTerminalShows(const TerminalEmulator& terminal, const Screen& screen, int colors) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int column = 1; column <= terminal.columns(); ++column) {
      const harness::CellStyle style = terminal.Style(row, column);
      if (row > kScreenHeight || column > kScreenWidth) {
        ASSERT_EQ(terminal.Glyph(row, column), " ") << row << "," << column;
        ASSERT_EQ(style.background, -1) << row << "," << column;
        continue;
      }
      const Cell cell = screen.At(row, column);
      ASSERT_EQ(terminal.Glyph(row, column), std::string(Cp437ToUtf8(cell.glyph)))
          << row << "," << column;
      const int foreground = cell.attribute & 15;
      const int ansi = AnsiColor(foreground & 7);
      const bool bright = foreground >= 8;
      ASSERT_EQ(style.foreground, bright && colors >= 16 ? ansi + 8 : ansi) << row << "," << column;
      ASSERT_EQ(style.bold, bright && colors < 16) << row << "," << column;
      ASSERT_EQ(style.background, AnsiColor((cell.attribute >> 4) & 7)) << row << "," << column;
      ASSERT_EQ(style.blink, (cell.attribute & 128) != 0) << row << "," << column;
    }
  }
}

void DrawFrame(Console& console) {
  console.ClearScreen();
  console.SetColor(2, 0);
  console.PrintText("\xC9", PrintSeparator::Semicolon);
  console.PrintText(std::string(77, '\xCD'), PrintSeparator::Semicolon);
  console.PrintText("\xBB", PrintSeparator::LineEnd);
  for (int i = 0; i < 3; ++i) {
    console.PrintText("\xBA", PrintSeparator::Semicolon);
    console.TabTo(30);
    console.PrintText("Row \x0F\x10 text", PrintSeparator::Semicolon);
    console.TabTo(79);
    console.PrintText("\xBA", PrintSeparator::LineEnd);
  }
  console.PrintText("\xC8", PrintSeparator::Semicolon);
  console.PrintText(std::string(77, '\xCD'), PrintSeparator::Semicolon);
  console.PrintText("\xBC", PrintSeparator::LineEnd);
}

// Every byte value in every attribute somewhere on the screen, row 25 included.
void FillWithEveryByte(Screen& screen, int salt) {
  for (int row = 1; row <= kScreenHeight; ++row) {
    for (int column = 1; column <= kScreenWidth; ++column) {
      const int n = (row - 1) * kScreenWidth + column - 1 + salt;
      screen.set_colors(7, 0, static_cast<std::uint8_t>((n * 37) % 256));
      screen.Set(row, column, static_cast<std::uint8_t>(n % 256));
    }
  }
}

void PrintLines(Console& console, int count) {
  for (int i = 0; i < count; ++i) {
    // Rows unlike their neighbours, so that a shift shows in every cell.
    const auto fill = static_cast<char>('a' + i % 26);
    console.PrintText("line " + std::to_string(i) + " \xB0\xB1\xB2" +
                          std::string(static_cast<std::size_t>(10 + i * 7 % 60), fill),
                      PrintSeparator::LineEnd);
  }
}

TEST(Renderer, TheTerminalShowsTheModelAtEverySize) {
  struct Step {
    const char* name;
    void (*change)(Console&);
  };
  const Step steps[] = {
      {"framed screen", [](Console& c) { DrawFrame(c); }},
      {"cursor shown after a prompt",
       [](Console& c) {
         c.PrintText("To Continue Press <ENTER>. ? ", PrintSeparator::Semicolon);
         c.screen().ShowCursor(CursorShape::kUnderline);
       }},
      {"typing with the cursor in insert shape",
       [](Console& c) {
         c.PutChar('4');
         c.PutChar('2');
         c.screen().ShowCursor(CursorShape::kHalfBlock);
       }},
      {"one scroll", [](Console& c) { PrintLines(c, 19); }},
      {"three scrolls", [](Console& c) { PrintLines(c, 3); }},
      {"more scrolls than rows", [](Console& c) { PrintLines(c, 30); }},
      {"every byte in every colour", [](Console& c) { FillWithEveryByte(c.screen(), 0); }},
      {"every byte shifted by one", [](Console& c) { FillWithEveryByte(c.screen(), 1); }},
      {"cleared in blue",
       [](Console& c) {
         c.SetColor(14, 1);
         c.ClearScreen();
         c.screen().HideCursor();
       }},
  };
  struct Terminal {
    TerminalSize size;
    const char* caps_name;
    TerminalCaps caps;
  };
  const Terminal terminals[] = {
      {{24, 80}, "fallback", TerminalCaps::Fallback()},
      {{25, 80}, "fallback", TerminalCaps::Fallback()},
      {{10, 40}, "fallback", TerminalCaps::Fallback()},
      {{30, 100}, "fallback", TerminalCaps::Fallback()},
      {{25, 80}, "no scroll region", CapsWithoutScrollRegion()},
      {{24, 80}, "8 colours", EightColorCaps()},
      {{23, 79}, "8 colours", EightColorCaps()},
  };
  for (const Terminal& t : terminals) {
    Console console;
    Renderer renderer(t.caps);
    TerminalEmulator terminal(t.size.rows, t.size.columns);
    for (const Step& step : steps) {
      SCOPED_TRACE(::testing::Message() << t.size.columns << "x" << t.size.rows << " "
                                        << t.caps_name << ": " << step.name);
      step.change(console);
      const int bells_before = terminal.bells();
      const std::string bytes = renderer.Render(console.screen(), 1, t.size);
      terminal.Feed(bytes);
      EXPECT_EQ(StrayControls(bytes), "");
      EXPECT_EQ(terminal.bells(), bells_before + 1);
      ExpectTerminalShows(terminal, console.screen(), t.caps.colors());
      const Screen& screen = console.screen();
      const bool cursor_fits = screen.row() <= t.size.rows && screen.column() <= t.size.columns;
      const harness::CursorState cursor = terminal.Cursor();
      EXPECT_EQ(cursor.visible, screen.cursor_visible() && cursor_fits);
      if (cursor.visible && t.caps.has_cursor_shapes()) {
        EXPECT_EQ(cursor.row, screen.row());
        EXPECT_EQ(cursor.column, screen.column());
        EXPECT_EQ(cursor.shape, screen.cursor_shape() == CursorShape::kUnderline
                                    ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                    : VTERM_PROP_CURSORSHAPE_BLOCK);
      }
      EXPECT_EQ(renderer.Render(console.screen(), 0, t.size), "") << "a second present";
    }
  }
}

// A renderer that has drawn the frame with the cursor shown after the prompt.
struct Presented {
  Console console;
  Renderer renderer{TerminalCaps::Fallback()};
  TerminalSize size{25, 80};

  Presented() {
    DrawFrame(console);
    console.PrintText("Value? ", PrintSeparator::Semicolon);
    console.screen().ShowCursor(CursorShape::kUnderline);
    renderer.Render(console.screen(), 0, size);
  }
  std::string Present(int bells = 0) { return renderer.Render(console.screen(), bells, size); }
};

TEST(Renderer, PresentsOnlyWhatChanged) {
  struct Case {
    const char* name;
    void (*change)(Console&);
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing", [](Console&) {}, ""},
      {"a digit typed at the cursor", [](Console& c) { c.PutChar('5'); }, kHide + "5" + kShow},
      {"the cursor moved back", [](Console& c) { c.SetPrintPosition(6, 5); }, "\x1b[6;5H"},
      {"the cursor hidden", [](Console& c) { c.screen().HideCursor(); }, kHide},
      {"insert shape", [](Console& c) { c.screen().ShowCursor(CursorShape::kHalfBlock); },
       "\x1b[1 q"},
      {"a cell far away", [](Console& c) { c.screen().Set(2, 40, 'X'); },
       kHide + "\x1b[2;40HX\x1b[6;8H" + kShow},
      {"two cells with two unchanged ones between them, written again",
       [](Console& c) {
         c.screen().Set(2, 1, 'a');
         c.screen().Set(2, 4, 'b');
       },
       kHide + "\x1b[2Ha  b\x1b[6;8H" + kShow},
      {"a colour change sends only the foreground",
       [](Console& c) {
         c.SetColor(4, 0);
         c.PutChar('!');
       },
       kHide + "\x1b[31m!" + kShow},
      {"a blinking bright colour",
       [](Console& c) {
         c.SetColor(30, 0);
         c.PutChar('!');
       },
       kHide + "\x1b[5;93m!" + kShow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presented presented;
    c.change(presented.console);
    EXPECT_EQ(presented.Present(), c.bytes);
  }
}

TEST(Renderer, TypingADigitStaysWithinSixteenBytes) {
  Presented presented;
  presented.console.PutChar('7');
  EXPECT_LE(presented.Present().size(), 16u);
}

TEST(Renderer, BellsFollowTheCells) {
  Presented presented;
  presented.console.PutChar('5');
  EXPECT_EQ(presented.Present(2), kHide + "5" + kShow + "\a\a");
  EXPECT_EQ(presented.Present(1), "\a");
}

TEST(Renderer, ScrollIsReplayedWithTheRegionWhenShorter) {
  struct Case {
    const char* name;
    TerminalCaps caps;
    TerminalSize size;
    bool replayed;
  };
  const Case cases[] = {
      {"80x25 with a region", TerminalCaps::Fallback(), {25, 80}, true},
      {"80x24 with a region", TerminalCaps::Fallback(), {24, 80}, true},
      {"23 rows are too few", TerminalCaps::Fallback(), {23, 80}, false},
      {"no region", CapsWithoutScrollRegion(), {25, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    Renderer renderer(c.caps);
    TerminalEmulator terminal(c.size.rows, c.size.columns);
    console.SetColor(2, 0);
    console.ClearScreen();
    PrintLines(console, 24);
    terminal.Feed(renderer.Render(console.screen(), 0, c.size));
    PrintLines(console, 2);
    const std::string bytes = renderer.Render(console.screen(), 0, c.size);
    terminal.Feed(bytes);
    EXPECT_EQ(bytes.find("\x1b[1;24r") != std::string::npos, c.replayed);
    ExpectTerminalShows(terminal, console.screen(), c.caps.colors());
    if (c.replayed) {
      EXPECT_LT(bytes.size(), 400u) << "two new rows, not a repaint";
    }
  }
}

TEST(Renderer, InvalidateAndResizeRedrawEverything) {
  Presented presented;
  presented.renderer.Invalidate();
  const std::string again = presented.Present();
  EXPECT_NE(again.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(again.find("\x1b[?7l"), std::string::npos) << "autowrap off again";
  EXPECT_EQ(Count(again, '\x1b') > 10, true);
  TerminalEmulator terminal(30, 100);
  terminal.Feed(presented.renderer.Render(presented.console.screen(), 0, {30, 100}));
  ExpectTerminalShows(terminal, presented.console.screen(), 16);
}

TEST(Renderer, LeaveSequenceGivesTheTerminalBackBelowTheOutput) {
  struct Case {
    const char* name;
    int row;
    int column;
    TerminalSize size;
    std::string move;
  };
  const Case cases[] = {
      {"at column 1 the row itself", 7, 1, {25, 80}, "\x1b[7H"},
      {"past column 1 the row below", 7, 12, {25, 80}, "\x1b[8H"},
      {"after column 80 the row below", 7, 81, {25, 80}, "\x1b[8H"},
      {"row 25 fits on 25 rows", 24, 30, {25, 80}, "\x1b[25H"},
      {"row 25 is off 24 rows: a line feed at the bottom", 24, 30, {24, 80}, "\x1b[24H\r\n"},
      {"off a small terminal", 20, 1, {10, 40}, "\x1b[10H\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console console;
    Renderer renderer(TerminalCaps::Fallback());
    console.screen().set_position(c.row, c.column);
    console.screen().ShowCursor(CursorShape::kHalfBlock);
    renderer.Render(console.screen(), 0, c.size);
    EXPECT_EQ(renderer.LeaveSequence(), "\x1b[m\x1b[0 q\x1b[?25h\x1b[?7h" + c.move);
  }
}

TEST(Sgr, TransitionsSendOnlyWhatChanges) {
  struct Case {
    std::optional<std::uint8_t> from;
    std::uint8_t to;
    int colors;
    std::string bytes;
  };
  const Case cases[] = {
      {std::nullopt, 0x02, 16, "\x1b[0;32;40m"},
      {std::nullopt, 0x9E, 16, "\x1b[0;5;93;44m"},
      {std::nullopt, 0x9E, 8, "\x1b[0;1;5;33;44m"},
      {0x02, 0x02, 16, ""},
      {0x07, 0x0F, 16, "\x1b[97m"},
      {0x07, 0x0F, 8, "\x1b[1m"},
      {0x0F, 0x07, 8, "\x1b[22m"},
      {0x0C, 0x01, 8, "\x1b[22;34m"},
      {0x02, 0x82, 16, "\x1b[5m"},
      {0x82, 0x02, 16, "\x1b[25m"},
      {0x02, 0x72, 16, "\x1b[47m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to " << int{c.to} << " with " << c.colors);
    EXPECT_EQ(SgrTransition(c.from, c.to, c.colors), c.bytes);
  }
  const int expected[] = {30, 34, 32, 36, 31, 35, 33, 37};
  for (int pc = 0; pc < 8; ++pc) {
    EXPECT_EQ(SgrTransition(std::nullopt, static_cast<std::uint8_t>(pc), 16),
              "\x1b[0;" + std::to_string(expected[pc]) + ";40m");
  }
}

}  // namespace
}  // namespace vardeln::terminal
