// The native program's screen after a road of entries, for the browser test to hold the
// page's screen against cell for cell:
//
//   native_screens < road       one entry a line, each typed and followed by Enter
//
// Prints the 25 rows as shown, then for each row its cells' colours (two characters a cell:
// the foreground's and the background's palette index in hexadecimal, "-" for the
// terminal's default), then "cursor ROW COLUMN VISIBLE".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tests/harness/pty_session.h"

namespace {

using vardeln::harness::Milliseconds;
using vardeln::harness::PtySession;

char ColorDigit(int index) {
  return index < 0 ? '-' : "0123456789abcdef"[index & 15];
}

// The program has taken the keys and waits for the next one: nothing more comes for a while
// and the cursor is shown.
bool Settled(PtySession& session) {
  for (int tries = 0; tries < 100; ++tries) {
    const std::size_t before = session.mark();
    session.WaitUntil([] { return false; }, Milliseconds(150));
    if (session.mark() == before && session.Cursor().visible) return true;
  }
  return false;
}

}  // namespace

int main() {
  std::vector<std::string> road;
  for (std::string line; std::getline(std::cin, line);)
    road.push_back(line);
  PtySession session;
  if (!Settled(session)) return 1;
  for (const std::string& entry : road) {
    session.Send(entry + "\r");
    if (!Settled(session)) return 1;
  }
  const auto& screen = session.screen();
  for (int row = 1; row <= 25; ++row)
    std::printf("%s\n", screen.Row(row).c_str());
  for (int row = 1; row <= 25; ++row) {
    std::string colors;
    for (int column = 1; column <= 80; ++column) {
      const auto style = screen.Style(row, column);
      colors += ColorDigit(style.foreground);
      colors += ColorDigit(style.background);
    }
    std::printf("%s\n", colors.c_str());
  }
  const auto cursor = session.Cursor();
  std::printf("cursor %d %d %d\n", cursor.row, cursor.column, cursor.visible ? 1 : 0);
  return 0;
}
