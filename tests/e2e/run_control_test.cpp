// Run control end to end: every signal that ends a process gives the terminal back first,
// closed standard descriptors, output that nobody reads giving way to a stop, the Esc wait,
// and the pause taking only the key that ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/roads.h"
#include "tests/harness/pty_session.h"
#include "tests/screen_texts.h"

namespace vardeln::harness {
namespace {

// Both opening screens, a frequency, choice 4 and the final entry: the normal end.
constexpr const char* kNormalEnd = "\r\r500\r4\r\r";

void Pause(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

// The terminal as a shell wants it back: the modes of before, the cursor shown, autowrap on.
void ExpectGivenBack(PtySession& session) {
  EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
  EXPECT_TRUE(session.Cursor().visible);
  const int row = session.Cursor().row;
  session.Echo("\r" + std::string(81, 'p'));
  EXPECT_EQ(session.Cursor().row, row == session.screen().rows() ? row : row + 1)
      << "autowrap is on again";
}

// A file of `lines` lines of "1": every entry of the program takes it, so the run goes round
// the perforated panel case again and again, writing all the way.
std::string OnesFile(int lines) {
  const std::string path =
      ::testing::TempDir() + "vardeln_ones_" + std::to_string(getpid()) + ".txt";
  std::ofstream file(path);
  for (int i = 0; i < lines; ++i)
    file << "1\n";
  return path;
}

// Until the program sleeps with every signal handled: it has done what it can (the resize's
// drawing, say) and waits or is blocked. Looks every millisecond, for at most a second.
bool WaitUntilSleeping(PtySession& session) {
  for (int look = 0; look < 1000; ++look) {
    if (session.Sleeping()) return true;
    Pause(1);
  }
  return false;
}

std::vector<int> DefaultEndsTheProcessSignals() {
  std::vector<int> signals = {SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGIO,   SIGSYS,  SIGTRAP};
  // Signals that not every system has (Linux has them all).
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  signals.insert(signals.end(), {SIGRTMIN, SIGRTMIN + 3, SIGRTMAX});
#endif
  return signals;
}

TEST(Signals, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  for (const int signal_number : DefaultEndsTheProcessSignals()) {
    SCOPED_TRACE(strsignal(signal_number));
    PtySession session;
    ASSERT_TRUE(ShowsPrompt(session));
    session.Signal(signal_number);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->signal, signal_number);
    ExpectGivenBack(session);
  }
}

// `trap '' USR1 USR2 ALRM`: neither the pause nor printer echo (whose queue could not even
// start here) nor the end of the run.
TEST(Signals, ThoseIgnoredAtTheStartStayIgnored) {
#ifdef SIGRTMIN
  const int ignored[] = {SIGALRM, SIGXFSZ, SIGRTMIN, SIGTRAP, SIGUSR1, SIGUSR2, SIGINT};
#else
  const int ignored[] = {SIGALRM, SIGXFSZ, SIGTRAP, SIGUSR1, SIGUSR2, SIGINT};
#endif
  PtySession session(PtyOptions().Environment("PATH", "/nonexistent").BeforeExec([&] {
    for (const int s : ignored)
      signal(s, SIG_IGN);
  }));
  ASSERT_TRUE(ShowsPrompt(session));
  for (const int s : ignored)
    session.Signal(s);
  session.Send(kNormalEnd);
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.transcript().find("Device I/O error"), std::string::npos);
  EXPECT_EQ(session.transcript().find("*Break*"), std::string::npos);
}

// (ulimit -f 4; vardeln > out): the file fills, SIGXFSZ comes with the failed write.
TEST(Signals, AFileSizeLimitEndsTheRunByItsSignalWithTheTerminalGivenBack) {
  const std::string path =
      ::testing::TempDir() + "vardeln_limited_" + std::to_string(getpid()) + ".txt";
  PtySession session(PtyOptions().Output(Redirect::File(path)).BeforeExec([] {
    const rlimit four_blocks{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &four_blocks);
  }));
  ASSERT_TRUE(session.WaitUntil([&] { return !session.transcript().empty(); }));
  std::optional<ExitStatus> status;
  for (int i = 0; i < 20 && !status; ++i) {
    session.Send("\r\r500\r1\r.25\r.1875\r1\r1\r90\r\r3\r");
    status = session.WaitForExit(Milliseconds(500));
  }
  ASSERT_TRUE(status) << "the limit was never reached";
  EXPECT_EQ(status->signal, SIGXFSZ);
  EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
  std::remove(path.c_str());
}

TEST(StandardDescriptors, AClosedOneIsOpenedOnDevNull) {
  for (const int fd : {0, 1, 2}) {
    SCOPED_TRACE(fd);
    PtySession session(PtyOptions().BeforeExec([fd] { close(fd); }));
    // With standard output on /dev/null the screens go there; the terminal shows the echo.
    ASSERT_TRUE(session.WaitUntil([&] { return !session.transcript().empty(); }));
    if (fd == 0) {
      // No input at all: the first entry reads past its end, and no key is waited for. The
      // report's line end scrolls it up from row 24.
      ASSERT_TRUE(session.WaitForRowContaining(
          23, "Input past end of file in line 3300 of module VARDELN "));
    } else {
      char target[PATH_MAX] = {};
      const std::string link =
          "/proc/" + std::to_string(session.pid()) + "/fd/" + std::to_string(fd);
      ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
      EXPECT_STREQ(target, "/dev/null");
      session.Send(kNormalEnd);
    }
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
  }
}

// yes 1 | vardeln > >(sleep 600): the output pipe is full and never read.
TEST(BlockedOutput, AStandardOutputNobodyReadsGivesWayToAStop) {
  struct Case {
    int signal_number;
    int dies_of;  // 0: the break, exit code 0
  };
  const std::string input = OnesFile(100'000);
  for (const Case c : {Case{SIGTERM, SIGTERM}, Case{SIGHUP, SIGHUP}, Case{SIGINT, 0}}) {
    SCOPED_TRACE(strsignal(c.signal_number));
    PtySession session(PtyOptions().Input(Redirect::File(input)).Output(Redirect::UnreadPipe()));
    // Its input a file, the program sleeps for nothing but its blocked output.
    ASSERT_TRUE(
        session.WaitUntil([&] { return session.UnreadPipeBytes() > 0 && session.Sleeping(); },
                          kDefaultWait, "the output blocked"));
    session.Signal(c.signal_number);
    const auto status = session.WaitForExitUnread();
    ASSERT_TRUE(status) << "still blocked";
    EXPECT_EQ(status->signal, c.dies_of);
    if (c.dies_of == 0) {
      EXPECT_EQ(status->code, 0);
    }
  }
  std::remove(input.c_str());
}

// A terminal that stops reading: each resize makes the program draw the whole screen again,
// until its writes block.
void StallTheTerminal(PtySession& session) {
  // Each resize once the program has drawn for the one before.
  for (int i = 0; i < 200 && session.UnreadTerminalBytes() < 32 * 1024; ++i) {
    session.Resize(i % 2 == 0 ? 26 : 25, 80);
    ASSERT_TRUE(WaitUntilSleeping(session));
  }
  // Blocked: six resizes in a row, each taken by the program, add nothing to the bytes unread.
  std::size_t last = session.UnreadTerminalBytes();
  int still = 0;
  for (int i = 0; i < 200 && still < 6; ++i) {
    session.Resize(26, 80);
    session.Resize(25, 80);
    ASSERT_TRUE(WaitUntilSleeping(session));
    const std::size_t now = session.UnreadTerminalBytes();
    still = now == last ? still + 1 : 0;
    last = now;
  }
  ASSERT_EQ(still, 6) << "the terminal's writes never blocked";
}

// The stop ends the run within its grace, and the bytes that give the terminal back still
// reach it once it reads again: the stale rest of the output is dropped before them.
TEST(BlockedOutput, ATerminalThatDoesNotReadGivesWayToATerminatingSignal) {
  PtySession session;
  ASSERT_TRUE(ShowsPrompt(session));
  ASSERT_NO_FATAL_FAILURE(StallTheTerminal(session));
  session.Signal(SIGTERM);
  const auto status = session.WaitForExitUnread();
  ASSERT_TRUE(status) << "still blocked";
  EXPECT_EQ(status->signal, SIGTERM);
  EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
  session.ReadWhatIsLeft();
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_EQ(session.Cursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK) << "the user's own shape";
}

// A break while the terminal does not read: the end-of-run prompt cannot be seen, so the run
// does not wait for a key under it.
TEST(BlockedOutput, ABreakOnATerminalThatDoesNotReadWaitsForNoKey) {
  PtySession session;
  ASSERT_TRUE(ShowsPrompt(session));
  ASSERT_NO_FATAL_FAILURE(StallTheTerminal(session));
  session.Signal(SIGINT);
  const auto status = session.WaitForExitUnread();
  ASSERT_TRUE(status) << "waiting for a key under a prompt nobody sees";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(SameModes(session.Modes(), session.modes_before()));
}

::testing::AssertionResult FrequencyRowIs(PtySession& session, const std::string& typed) {
  const std::string row = FrequencyRow(typed);
  return session.WaitUntil([&] { return session.TrimmedRow(2) == row; }, kDefaultWait,
                           "row 2 to be \"" + row + "\"");
}

// An arrow split across two reads, as over a slow link: Esc alone, then "[D" once the program
// has read the Esc and waits for the rest. What decides is the wait the program asks the
// system for after the Esc (poll's time-out): ESCDELAY's when it is a number of at most 1000
// ms, else 50 ms. Within it the rest makes the Left arrow (the 2 replaces the 3); once it has
// run out, the Esc was a key of its own and erased the line.
//
// On a loaded machine the test itself may not run for longer than the wait. Each attempt
// knows from its own clock whether it was on time; one that was not proves nothing either way
// and is made again, up to three times.
enum class Attempt { kDone, kLate };

Attempt EscThenTheRest(const char* escdelay, bool within_the_wait) {
  using Clock = std::chrono::steady_clock;
  PtySession session(PtyOptions().Environment("ESCDELAY", escdelay));
  ToFrequencyEntry(session);
  if (::testing::Test::HasFatalFailure()) return Attempt::kDone;
  session.Send("13");
  EXPECT_TRUE(FrequencyRowIs(session, "13"));
  const Clock::time_point esc_sent = Clock::now();
  session.Send("\x1b");
  // Until the program waits for the rest or the Esc has erased the line by itself.
  std::optional<Milliseconds> wait;
  const auto erased = session.WaitUntil(
      [&] {
        if (!wait) wait = session.TimedWait();
        return wait.has_value() || session.TrimmedRow(2) == FrequencyRow("");
      },
      kDefaultWait, "a wait for the rest of the sequence");
  EXPECT_TRUE(erased);
  if (!erased) return Attempt::kDone;
  const Milliseconds since_esc = std::chrono::duration_cast<Milliseconds>(Clock::now() - esc_sent);
  if (within_the_wait) {
    // ESCDELAY=1000: a wait longer than the 50 ms without it, and the rest sent within it.
    if (!wait) {
      if (since_esc >= Milliseconds(1000)) return Attempt::kLate;
      ADD_FAILURE() << "the Esc erased the line without waiting for the rest";
      return Attempt::kDone;
    }
    EXPECT_GT(wait->count(), 50);
    EXPECT_LE(wait->count(), 1000);
    session.Send("[D2");
    // Sent within the wait, with time to spare for the terminal to hand it on.
    if (Clock::now() - esc_sent >= *wait - Milliseconds(100)) return Attempt::kLate;
    EXPECT_TRUE(FrequencyRowIs(session, "12"));
    return Attempt::kDone;
  }
  // An absurd ESCDELAY: the default wait, seen as the time-out itself, or else as the line
  // erased sooner than the longest wait (1000 ms) could have run out.
  if (wait) {
    EXPECT_LE(wait->count(), 50) << "an absurd ESCDELAY is the default wait";
  } else if (since_esc >= Milliseconds(1000)) {
    return Attempt::kLate;
  }
  EXPECT_TRUE(FrequencyRowIs(session, "")) << "the Esc on its own erases the line";
  session.Send("[D2");
  EXPECT_TRUE(FrequencyRowIs(session, "[D2"));
  return Attempt::kDone;
}

TEST(Keys, EscdelayIsTheWaitForTheRestOfASequence) {
  for (const auto& [escdelay, within] : {std::pair{"1000", true}, {"99999", false}}) {
    SCOPED_TRACE(std::string("ESCDELAY=") + escdelay);
    int late = 0;
    while (EscThenTheRest(escdelay, within) == Attempt::kLate && ++late < 3) {
    }
    EXPECT_LT(late, 3) << "the test was never on time: the machine is too loaded to tell";
  }
}

// The pause takes the key that ends it and nothing else: the rest of the same read is typed
// ahead, an arrow is one key, Insert does not end it.
TEST(Pause, OnlyTheKeyThatEndsItIsConsumed) {
  struct Case {
    const char* name;
    std::vector<const char*> writes;  // each a write of its own, read before the next
    const char* row;                  // the frequency row afterwards, or nullptr when the
                                      // Enter that stayed accepted the line
  };
  const Case cases[] = {
      {"two digits in one write", {"34"}, "4"},
      {"a digit and Enter", {"3\r"}, nullptr},
      {"an arrow and a digit", {"\x1b[D7"}, "7"},
      {"Insert, later a key", {"\x1b[2~", "9", "12"}, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session;
    ASSERT_NO_FATAL_FAILURE(ToFrequencyEntry(session));
    session.Signal(SIGUSR1);
    ASSERT_TRUE(session.WaitForKeyWait()) << "the pause";
    // Each write read by the program, and it waiting for the next key, before the next write.
    for (const char* bytes : c.writes) {
      session.Send(bytes);
      ASSERT_TRUE(session.WaitForKeyWait());
    }
    if (c.row) {
      EXPECT_TRUE(FrequencyRowIs(session, c.row));
    } else {
      EXPECT_TRUE(session.WaitForText(9, 30, texts::kChoiceEntry));
    }
  }
}

}  // namespace
}  // namespace vardeln::harness
