// Steps that many end-to-end tests take through the program: the first prompt, the way to
// the frequency entry, the answer to the end-of-run prompt.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/harness/pty_session.h"
#include "tests/screen_texts.h"

namespace vardeln::harness {

inline const std::string kBar = "\xE2\x95\x91";
inline const std::string kPrompt(texts::kOpeningPause);
inline constexpr int kPromptRow = 23;

// Row 2 while the frequency is typed, without its trailing blanks (as TrimmedRow gives it).
inline std::string FrequencyRow(std::string_view typed) {
  std::string row = kBar + std::string(26, ' ') + std::string(texts::kFrequencyEntry);
  row += typed;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The first opening screen's pause waits for Enter: the program has the terminal.
inline ::testing::AssertionResult ShowsPrompt(PtySession& session) {
  if (auto shown = session.WaitForText(kPromptRow, 1, kPrompt); !shown) return shown;
  return session.WaitUntil([&] { return session.Cursor().visible; }, kDefaultWait,
                           "the cursor shown at the first pause");
}

// Through the two opening pauses to the frequency entry on row 2.
inline void ToFrequencyEntry(PtySession& session) {
  ASSERT_TRUE(ShowsPrompt(session));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(texts::kEnterTheDataRow, texts::kEnterTheDataColumn,
                                  texts::kEnterTheData));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(2, 28, texts::kFrequencyEntry));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Cursor().visible; }, kDefaultWait,
                                "the cursor shown at the frequency entry"));
}

// The end-of-run prompt takes no key during its short pause: the key goes once the program
// waits for it, and the program ends.
inline std::optional<ExitStatus> AnswerEndOfRunPrompt(PtySession& session) {
  if (auto waiting = session.WaitForKeyWait(); !waiting) {
    ADD_FAILURE() << waiting.message();
    return std::nullopt;
  }
  session.Send("x");
  return session.WaitForExit();
}

}  // namespace vardeln::harness
