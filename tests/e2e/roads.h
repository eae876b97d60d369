// Steps that many end-to-end tests take through the program: the first prompt, the way to
// the frequency entry, the answer to the end-of-run prompt.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/harness/pty_session.h"

namespace vardeln::harness {

inline const std::string kBar = "\xE2\x95\x91";
inline const std::string kPrompt = "To Continue Press <ENTER>. ? ";
inline constexpr int kPromptRow = 23;

// The first opening screen's pause waits for Enter: the program has the terminal.
inline bool ShowsPrompt(PtySession& session) {
  return session.WaitForText(kPromptRow, 1, kPrompt) &&
         session.WaitUntil([&] { return session.Cursor().visible; });
}

// Through the two opening pauses to the frequency entry on row 2.
inline void ToFrequencyEntry(PtySession& session) {
  ASSERT_TRUE(ShowsPrompt(session));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(20, 25, "Please enter the following data"));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(2, 28, "Resonant Frequency? "));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().visible; }));
}

// Keys typed during the short pause of the end-of-run prompt do not count: one is sent every
// tenth of a second until the program has ended.
inline std::optional<ExitStatus> AnswerEndOfRunPrompt(PtySession& session) {
  for (int i = 0; i < 50; ++i) {
    session.Send("x");
    if (auto status = session.WaitForExit(Milliseconds(100))) return status;
  }
  return std::nullopt;
}

}  // namespace vardeln::harness
