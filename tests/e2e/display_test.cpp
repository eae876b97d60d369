// The display end to end: what the terminal is left with while the program is stopped or
// after it is killed, the cursor's shape after the run, terminals that cannot show the screen
// at all or are too small for it, and the bytes a typed character costs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/roads.h"
#include "tests/harness/pty_session.h"
#include "tests/screen_texts.h"

namespace vardeln::harness {
namespace {

void DumpScreenOnFailure(const PtySession& session) {
  if (!::testing::Test::HasFailure()) return;
  std::fprintf(stderr, "%s\n", session.ScreenDump().c_str());
}

// Through the first pause to the second opening screen's last row.
::testing::AssertionResult ShowsSecondScreen(PtySession& session) {
  return session.WaitForText(texts::kEnterTheDataRow, texts::kEnterTheDataColumn,
                             texts::kEnterTheData);
}

// What a shell writes next wraps: a line longer than the rest of the row continues on the
// next one instead of piling up in the last column.
void ExpectLongLinesWrap(PtySession& session) {
  const CursorState cursor = session.Cursor();
  const int columns = session.screen().columns();
  const int rest = columns - cursor.column + 1;
  session.Echo(std::string(static_cast<std::size_t>(rest), 'w') + "wrapped");
  const int next = cursor.row == session.screen().rows() ? cursor.row : cursor.row + 1;
  EXPECT_EQ(session.Text(next, 1, 7), "wrapped") << "autowrap is on";
}

TEST(Autowrap, OnWhileTheProgramIsStoppedAndAfterItIsKilled) {
  // On 24 rows the bottom-right cell is part of the screen that is drawn.
  for (const int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    {
      PtySession session(PtyOptions().Size(rows, 80));
      ASSERT_TRUE(ShowsPrompt(session));
      session.Signal(SIGSTOP);
      ASSERT_TRUE(session.WaitForStop());
      ExpectLongLinesWrap(session);
      session.Signal(SIGCONT);
      ASSERT_TRUE(ShowsPrompt(session));
    }
    {
      PtySession session(PtyOptions().Size(rows, 80));
      ASSERT_TRUE(ShowsPrompt(session));
      session.Send("\r");
      ASSERT_TRUE(ShowsSecondScreen(session));
      ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().visible; }));
      session.Signal(SIGKILL);
      const auto status = session.WaitForExit();
      ASSERT_TRUE(status);
      EXPECT_EQ(status->signal, SIGKILL);
      ExpectLongLinesWrap(session);
    }
  }
}

TEST(CursorShape, TheUsersOwnShapeIsGivenBack) {
  struct Case {
    const char* name;
    const char* keys;  // the end of the run
    int signal;
  };
  const Case cases[] = {
      {"the normal end", "\r\r500\r4\r\r", 0},
      {"in insert mode, by SIGTERM", "\r\r\x1b[2~", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session;
    ASSERT_TRUE(ShowsPrompt(session));
    session.Send(c.keys);
    if (c.signal != 0) {
      ASSERT_TRUE(session.WaitForText(2, 28, texts::kFrequencyEntry));
      ASSERT_TRUE(session.WaitUntil(
          [&] { return session.Cursor().shape == VTERM_PROP_CURSORSHAPE_BLOCK; }));
      session.Signal(c.signal);
    }
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, c.signal);
    // DECSCUSR 0, the shape set in the terminal's own preferences; xterm's Se would make it a
    // steady block whatever the user chose.
    const std::string& bytes = session.transcript();
    EXPECT_NE(bytes.rfind("\x1b[0 q"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[2 q"), std::string::npos);
    EXPECT_GT(bytes.rfind("\x1b[0 q"), bytes.rfind("\x1b[3 q"));
    const CursorState cursor = session.Cursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.shape, VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_TRUE(cursor.blinking) << "libvterm's default shape is a blinking block";
  }
}

const std::string kRefusal =
    "vardeln: this terminal (TERM=dumb) cannot place the cursor; for a scripted run, redirect "
    "standard input and output: vardeln < entries > results\r\n";

TEST(DumbTerminal, RefusedWithOneLineAndTheTerminalUntouched) {
  struct Case {
    const char* name;
    Redirect input;
    Redirect output;
  };
  const std::string output_file =
      ::testing::TempDir() + "vardeln_dumb_" + std::to_string(getpid()) + ".txt";
  const Case cases[] = {
      {"both streams at the terminal", Redirect::Terminal(), Redirect::Terminal()},
      // The screen would then be drawn on /dev/tty.
      {"output redirected, keys from the terminal", Redirect::Terminal(),
       Redirect::File(output_file)},
      {"input redirected, output at the terminal", Redirect::Pipe(), Redirect::Terminal()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(PtyOptions().Environment("TERM", "dumb").Input(c.input).Output(c.output));
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);
    EXPECT_EQ(session.transcript(), kRefusal) << "standard error only, no escape sequence";
    EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
  }
  std::remove(output_file.c_str());
}

// A terminal with cursor addressing but no clear: refused all the same, named for the
// capability it lacks.
TEST(DumbTerminal, WithoutClearItIsRefusedForThat) {
  const std::string directory =
      ::testing::TempDir() + "vardeln_terminfo_" + std::to_string(getpid());
  const std::string source = directory + ".src";
  std::ofstream(source) << "noclear|a terminal without clear,\n"
                        << "\tcup=\\E[%i%p1%d;%p2%dH, bel=^G,\n";
  ASSERT_EQ(std::system(("tic -o '" + directory + "' '" + source + "'").c_str()), 0);
  PtySession session(
      PtyOptions().Environment("TERMINFO", directory).Environment("TERM", "noclear"));
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 3);
  EXPECT_EQ(session.transcript(),
            "vardeln: this terminal (TERM=noclear) cannot clear the screen (no clear "
            "capability); for a scripted run, redirect standard input and output: vardeln < "
            "entries > results\r\n");
  std::remove(source.c_str());
  std::system(("rm -rf '" + directory + "'").c_str());
}

TEST(DumbTerminal, DoesNotMatterWhenBothStreamsAreRedirected) {
  PtySession session(
      PtyOptions().Environment("TERM", "dumb").Input(Redirect::Pipe()).Output(Redirect::Pipe()));
  session.SendInput("\n\n500\n4\n\n");
  session.CloseInput();
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(session.redirected_output().find(std::string(texts::kFrequencyEntry) + "500"),
            std::string::npos);
  EXPECT_EQ(session.transcript(), "");
}

// The notice alone on the terminal: its first row, everything else blank, no cursor.
void ExpectNotice(PtySession& session, int rows, int columns) {
  const std::string notice = "vardeln needs 80 x 24: this terminal is " + std::to_string(columns) +
                             " x " + std::to_string(rows);
  ASSERT_TRUE(session.WaitForText(1, 1, notice));
  ASSERT_TRUE(session.WaitUntil([&] { return !session.Cursor().visible; }));
  // Everything the program writes for the new size is in: it waits for a key again.
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_EQ(session.TrimmedRow(1), notice);
  for (int row = 2; row <= rows; ++row) {
    EXPECT_EQ(session.TrimmedRow(row), "") << "row " << row;
  }
  EXPECT_FALSE(session.Cursor().visible);
}

// After a run that ended on a small terminal: its last screen from the top-left, the frequency
// row among the first two rows (one scrolled off when the row below the print position was
// below the terminal), no notice, the cursor at column 1 of that row below.
void ExpectLastScreenLeft(PtySession& session, int rows) {
  for (int row = 1; row <= rows; ++row)
    EXPECT_EQ(session.Row(row).find("vardeln needs"), std::string::npos) << "row " << row;
  const std::string frequency = std::string(texts::kFrequencyEntry) + "500";
  EXPECT_TRUE(session.Row(1).find(frequency) != std::string::npos ||
              session.Row(2).find(frequency) != std::string::npos)
      << session.Row(1) << "\n"
      << session.Row(2);
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_EQ(session.Cursor().column, 1);
}

TEST(SmallTerminal, TheSizeNoticeWhileSmallTheWholeScreenOnceLargeEnough) {
  for (const auto& [rows, columns] : {std::pair{20, 60}, {23, 80}, {24, 79}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    PtySession session(PtyOptions().Size(rows, columns));
    ExpectNotice(session, rows, columns);

    // Keys still work: Enter answers the first opening screen, unseen.
    session.Send("\r");
    ASSERT_TRUE(session.WaitForKeyWait()) << "the second pause";
    EXPECT_EQ(session.TrimmedRow(2), "");
    session.Resize(25, 80);
    ASSERT_TRUE(ShowsSecondScreen(session));
    ASSERT_TRUE(ShowsPrompt(session));
    EXPECT_EQ(session.Text(1, 1, 1), "\xE2\x95\x94") << "the frame from the top";
    EXPECT_EQ(session.Text(kPromptRow, 1, 29), kPrompt);

    // Smaller again, and the run ends there: the run's last screen stays, as much of it as
    // fits, and the shell's prompt goes below its print position (the bottom row scrolls
    // when that is off the terminal).
    session.Resize(rows, columns);
    ExpectNotice(session, rows, columns);
    session.Send("\r500\r4\r\r");
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
    ExpectLastScreenLeft(session, rows);
    DumpScreenOnFailure(session);
  }
}

// While the end-of-run prompt's key is awaited on a terminal too small for the screen: the
// notice, the prompt's row below it and nothing else, the cursor hidden. Every present since
// `mark` drew the notice with that row; none drew the notice alone.
void ExpectPromptWithNotice(PtySession& session, int rows, int columns, std::size_t mark) {
  const std::string notice = "vardeln needs 80 x 24: this terminal is " + std::to_string(columns) +
                             " x " + std::to_string(rows);
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_EQ(session.TrimmedRow(1), notice);
  EXPECT_EQ(session.TrimmedRow(2), texts::kEndOfRunPrompt);
  for (int row = 3; row <= rows; ++row)
    EXPECT_EQ(session.TrimmedRow(row), "") << "row " << row;
  EXPECT_FALSE(session.Cursor().visible);
  const std::string_view output = session.OutputSince(mark);
  const std::string with_prompt = notice + "\r\n" + std::string(texts::kEndOfRunPrompt);
  int drawn = 0;
  for (std::size_t at = output.find(notice); at != std::string_view::npos;
       at = output.find(notice, at + 1), ++drawn) {
    EXPECT_EQ(output.substr(at, with_prompt.size()), with_prompt) << "present " << drawn + 1;
  }
  EXPECT_GT(drawn, 0);
}

// Ctrl+C at a terminal too small for the screen: the end-of-run prompt shows below the notice
// and stays while its key is awaited, through a resize and a stop; after the key the last
// screen stays.
TEST(SmallTerminal, TheEndOfRunPromptShowsWithTheNotice) {
  PtySession session;
  ASSERT_NO_FATAL_FAILURE(ToFrequencyEntry(session));
  session.Send("500\r");
  ASSERT_TRUE(session.WaitForText(9, 30, texts::kChoiceEntry));
  session.Resize(20, 60);
  ExpectNotice(session, 20, 60);
  std::size_t mark = session.mark();
  session.Send("\x03");
  ASSERT_NO_FATAL_FAILURE(ExpectPromptWithNotice(session, 20, 60, mark));

  mark = session.mark();
  session.Resize(21, 60);
  ASSERT_NO_FATAL_FAILURE(ExpectPromptWithNotice(session, 21, 60, mark));

  // A session leader's stop is discarded: the terminal is given back and taken again at once.
  mark = session.mark();
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitForOutput(mark, "\x1b[?7h")) << "autowrap on: given back";
  ASSERT_NO_FATAL_FAILURE(ExpectPromptWithNotice(session, 21, 60, mark));

  const auto status = AnswerEndOfRunPrompt(session);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  ExpectLastScreenLeft(session, 21);
  DumpScreenOnFailure(session);
}

TEST(TypedCharacters, EachCostsItsGlyphAlone) {
  PtySession session;
  ASSERT_TRUE(ShowsPrompt(session));
  session.Send("\r");
  ASSERT_TRUE(ShowsSecondScreen(session));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(2, 28, texts::kFrequencyEntry));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().visible; }));
  ASSERT_TRUE(session.WaitForKeyWait());
  // A digit and, typed as UTF-8, an e acute: one byte and two. Each key's whole output is in
  // once the program waits for the next.
  for (const std::string key : {"5", "\xC3\xA9", "0"}) {
    SCOPED_TRACE(key);
    const std::size_t mark = session.mark();
    const int column = session.Cursor().column;
    session.Send(key);
    ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().column == column + 1; }));
    ASSERT_TRUE(session.WaitForKeyWait());
    EXPECT_EQ(session.OutputSince(mark), key);
    EXPECT_EQ(session.Text(2, column, 1), key);
    EXPECT_TRUE(session.Cursor().visible);
  }
  EXPECT_EQ(session.Text(2, 28, 23), std::string(texts::kFrequencyEntry) +
                                         "5\xC3\xA9"
                                         "0");
}

}  // namespace
}  // namespace vardeln::harness
