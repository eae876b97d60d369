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
  options.arguments[1] = "{ trap '' HUP; sleep 0.3; printf LATE; } & " + options.arguments[1];
  PtySession session(options);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 3);
  const std::string& out = session.redirected_output();
  EXPECT_EQ(out.size(), kBytes + 7u);
  EXPECT_NE(out.find("LATE"), std::string::npos);
  EXPECT_TRUE(session.transcript().empty());
}

}  // namespace
}  // namespace vardeln::harness
