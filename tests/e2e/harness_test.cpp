// The harness itself: a wait for the exit leaves nothing the program wrote unread, however
// quickly it ends after writing.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/pty_session.h"

namespace vardeln::harness {
namespace {

// Far more than one read of the terminal takes, written just before the exit.
constexpr int kBytes = 200000;

PtyOptions Writer() {
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {
      "-c", "head -c " + std::to_string(kBytes) + " /dev/zero | tr '\\0' x; printf END; exit 3"};
  return options;
}

TEST(Harness, TheExitComesAfterEverythingWrittenToTheTerminal) {
  PtySession session(Writer());
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 3);
  const std::string& out = session.transcript();
  EXPECT_EQ(out.size(), kBytes + 3u);
  EXPECT_EQ(out.substr(out.size() - 3), "END");
}

// The standard output pipe is read to its end of file, also when a process the program left
// behind still writes to it after a pause.
TEST(Harness, TheExitComesAfterEverythingWrittenToStandardOutput) {
  PtyOptions options = Writer().Output(Redirect::Pipe());
  // SIGHUP ignored before the fork, so that the hang-up at the shell's exit cannot come
  // before the background part has ignored it.
  options.arguments[1] = "trap '' HUP; { sleep 0.3; printf LATE; } & " + options.arguments[1];
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 3);
  const std::string& out = session.redirected_output();
  EXPECT_EQ(out.size(), kBytes + 7u);
  EXPECT_NE(out.find("LATE"), std::string::npos);
  EXPECT_TRUE(session.transcript().empty());
}

// A wait that can no longer end well fails at once and says why: for a text that is not
// coming, the text, the reason and the screen as it was.
TEST(Harness, AWaitForWhatCannotComeFailsAtOnceSayingWhy) {
  const auto shell = [](std::string script) {
    PtyOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", std::move(script)};
    return options;
  };
  {
    // Waiting for a line that nobody types: the program waits for a key. The limit is far
    // longer than the test takes; its reason says the wait did not run it out.
    PtySession session(shell("printf ready; read line; printf never"));
    ASSERT_TRUE(session.WaitForText(1, 1, "ready"));
    const auto waited = session.WaitForText(2, 1, "shown", Milliseconds(60000));
    ASSERT_FALSE(waited);
    const std::string message = waited.message();
    EXPECT_NE(message.find("\"shown\" at row 2, column 1"), std::string::npos) << message;
    EXPECT_NE(message.find("the program waits for a key"), std::string::npos) << message;
    EXPECT_NE(message.find(" 1|ready"), std::string::npos) << message;
    EXPECT_TRUE(session.WaitForKeyWait());
    session.Send("\r");
    EXPECT_TRUE(session.WaitForRowContaining(2, "never"));
  }
  {
    PtySession session(shell("printf gone; exit 3"));
    const auto waited = session.WaitForText(1, 1, "shown", Milliseconds(60000));
    ASSERT_FALSE(waited);
    const std::string message = waited.message();
    EXPECT_NE(message.find("the program has ended with exit status 3"), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace vardeln::harness
