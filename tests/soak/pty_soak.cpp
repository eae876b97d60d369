// The program at a real pseudo-terminal on random typing: keys, escape sequences split or
// whole, pastes, broken UTF-8 and resizes, each run made again from its number. Every run
// must end as its last action says (the break, then a key at "Hit any key to return to
// system"; or SIGTERM), within a time limit, with the terminal's modes as they were before,
// autowrap on and the cursor shown, no byte outside what the renderer may send, and no
// sanitizer report.
//
// The program, the number of runs and the first run's number come from PTY_SOAK_PROGRAM,
// PTY_SOAK_RUNS and PTY_SOAK_FIRST (tools/soak-pty sets them). A failed run prints its number
// and the actions it took; PTY_SOAK_RUNS=1 PTY_SOAK_FIRST=N runs it alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/roads.h"
#include "tests/harness/pseudo_terminal.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/screen_check.h"

namespace vardeln::harness {
namespace {

struct Settings {
  std::string program;
  long runs = 0;
  long first = 0;

  static Settings FromEnvironment() {
    const auto number = [](const char* name, long otherwise) {
      const char* value = std::getenv(name);
      return value ? std::atol(value) : otherwise;
    };
    const char* program = std::getenv("PTY_SOAK_PROGRAM");
    return {program ? program : VARDELN_BINARY, number("PTY_SOAK_RUNS", 20),
            number("PTY_SOAK_FIRST", 0)};
  }
};

// One thing done at the terminal: bytes typed, a pause to let output arrive, or a resize.
struct Action {
  enum class Kind { kType, kWait, kResize } kind;
  std::string bytes;
  int rows = 0;
  int columns = 0;
  int milliseconds = 0;
};

struct Size {
  int rows;
  int columns;
};

// Sizes a user may have: the screen's own, one row short, larger ones, and too small ones.
constexpr Size kSizes[] = {{25, 80}, {24, 80}, {30, 100}, {43, 132}, {20, 60}, {24, 79}, {5, 20}};

const char* const kSequences[] = {
    "\x1b[A", "\x1b[B",   "\x1b[C",    "\x1b[D",   "\x1bOA",    "\x1bOD",    "\x1b[H",
    "\x1b[F", "\x1b[1~",  "\x1b[4~",   "\x1b[2~",  "\x1b[3~",   "\x1b[5~",   "\x1b[6~",
    "\x1bOP", "\x1bOQ",   "\x1b[15~",  "\x1b[24~", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F",
    "\x1b[Z", "\x1b[99~", "\x1b[1;2Q", "\x1bx",    "\x1b[200~", "\x1b[M !!", "\x1b]0;t\a",
};

const char* const kNumbers[] = {
    "500",  "1",   "2",   "3",      "4",     "0",        "-3.5",  "1e3",  "1.5E3",    "&HFF",
    "&O17", "2D2", "+.5", "1e40",   "1e-40", "12345678", ".1875", "90",   "-720",     "3e9",
    "abc",  "1,2", "5%",  "70000%", "",      "1 5",      "- 2",   "\xe9", "\xc3\xa9", "1e",
};

class Generator {
 public:
  explicit Generator(long run) : random_(static_cast<std::uint64_t>(run) * 2654435761U + 17) {}

  std::vector<Action> Actions() {
    std::vector<Action> actions;
    const int count = Pick(20, 120);
    for (int i = 0; i < count; ++i)
      actions.push_back(Next());
    return actions;
  }

  bool EndsBySignal() { return Pick(0, 7) == 0; }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  template <typename T, std::size_t N>
  const T& From(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Pick(0, static_cast<int>(N) - 1))];
  }

  std::string Line() { return std::string(From(kNumbers)) + (Pick(0, 5) == 0 ? "\n" : "\r"); }

  std::string Key() {
    switch (Pick(0, 9)) {
      case 0:
      case 1:
        return From(kSequences);
      case 2: {
        // Any control byte but Ctrl+C, which ends the run and is kept for the end.
        const int byte = Pick(1, 31);
        return std::string(1, static_cast<char>(byte == 3 ? 127 : byte));
      }
      case 3:
        return std::string(1, static_cast<char>(Pick(0x80, 0xFF)));  // broken UTF-8
      case 4:
        return From(kNumbers);
      default:
        return Line();
    }
  }

  Action Next() {
    switch (Pick(0, 19)) {
      case 0: {
        const Size size = From(kSizes);
        return {Action::Kind::kResize, {}, size.rows, size.columns, 0};
      }
      case 1: {
        std::string paste;  // many lines in one write
        for (int n = Pick(3, 40); n > 0; --n)
          paste += Pick(0, 3) == 0 ? Key() : Line();
        return {Action::Kind::kType, paste, 0, 0, 0};
      }
      case 2: {
        // An escape sequence cut in two, as a slow link delivers it.
        const std::string sequence = From(kSequences);
        const auto cut = static_cast<std::size_t>(Pick(1, static_cast<int>(sequence.size()) - 1));
        return {Action::Kind::kType, sequence.substr(0, cut) + '\0' + sequence.substr(cut), 0, 0,
                Pick(1, 30)};
      }
      case 3:
        return {Action::Kind::kWait, {}, 0, 0, Pick(1, 120)};
      default:
        return {Action::Kind::kType, Key(), 0, 0, 0};
    }
  }

  std::mt19937_64 random_;
};

std::string Describe(const std::vector<Action>& actions) {
  std::string out;
  for (const Action& action : actions) {
    switch (action.kind) {
      case Action::Kind::kType:
        out += "type \"" + OutputChecker::Escaped(action.bytes) + "\"\n";
        break;
      case Action::Kind::kWait:
        out += "wait " + std::to_string(action.milliseconds) + " ms\n";
        break;
      case Action::Kind::kResize:
        out +=
            "resize " + std::to_string(action.rows) + "x" + std::to_string(action.columns) + "\n";
        break;
    }
  }
  return out;
}

void Pump(PtySession& session, int milliseconds) {
  session.WaitUntil([] { return false; }, Milliseconds(milliseconds));
}

// Until the program has written nothing for a while: it waits for a key again.
void Quiet(PtySession& session) {
  for (std::size_t seen = session.mark(); !session.exited();) {
    Pump(session, 40);
    if (session.mark() == seen) return;
    seen = session.mark();
  }
}

// Every byte the terminal took is one the renderer may send, and autowrap is on at the end.
// Whether the bottom-right cell is written with autowrap off is the renderer's tests' and
// fuzz target's to check: here resizes come at any moment.
std::string CheckTranscript(const PtySession& session) {
  TerminalEmulator terminal(25, 80);
  OutputChecker checker(OutputChecker::Corner::kUnchecked);
  if (std::string fault = checker.Feed(terminal, session.transcript()); !fault.empty())
    return fault;
  if (!checker.autowrap()) return "autowrap left off";
  return {};
}

// The modes a new pseudo-terminal starts with.
termios DefaultModes() {
  termios modes{};
  const std::optional<PseudoTerminalPair> pair = OpenPseudoTerminal();
  if (!pair) {
    ADD_FAILURE() << "a pseudo-terminal";
    return modes;
  }
  tcgetattr(pair->slave, &modes);
  close(pair->master);
  close(pair->slave);
  return modes;
}

// Shows the terminal as the run left it when the run has failed.
struct ScreenOnFailure {
  const PtySession& session;
  ~ScreenOnFailure() {
    if (!::testing::Test::HasFailure()) return;
    for (int row = 1; row <= session.screen().rows(); ++row)
      std::fprintf(stderr, "%2d|%s|\n", row, session.Row(row).c_str());
  }
};

void SoakOne(const Settings& settings, long run, const std::filesystem::path& reports) {
  Generator generator(run);
  const std::vector<Action> actions = generator.Actions();
  const bool by_signal = generator.EndsBySignal();
  SCOPED_TRACE("run " + std::to_string(run) +
               (by_signal ? ", ends by SIGTERM" : ", ends by the break") + "\n" +
               Describe(actions));

  const std::filesystem::path report = reports / ("run-" + std::to_string(run));
  PtyOptions options;
  options.program = settings.program;
  // A terminal that neither echoes nor makes signals of keys, as a shell leaves it while it
  // reads a line itself: keys typed as the program gives the terminal back stay out of its
  // bytes and cannot stop it. The program must give these modes back as it found them.
  termios modes = DefaultModes();
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
  options.Modes(modes);
  // Sanitizer reports go to files, so that none hides among the screen's bytes.
  const std::string log = "log_path=" + report.string();
  options.Environment("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:" + log)
      .Environment("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:" + log);
  PtySession session(options);
  const ScreenOnFailure dump{session};
  // Until the program has the terminal, the terminal's own line discipline would echo the
  // keys and turn some into signals; the run starts at the first prompt.
  ASSERT_TRUE(ShowsPrompt(session)) << "no first prompt";

  for (const Action& action : actions) {
    if (session.exited()) break;
    switch (action.kind) {
      case Action::Kind::kType: {
        const std::size_t cut = action.bytes.find('\0');
        if (cut == std::string::npos) {
          session.Send(action.bytes);
          break;
        }
        session.Send(action.bytes.substr(0, cut));
        Pump(session, action.milliseconds);
        session.Send(action.bytes.substr(cut + 1));
        break;
      }
      case Action::Kind::kWait:
        Pump(session, action.milliseconds);
        break;
      case Action::Kind::kResize:
        session.Resize(action.rows, action.columns);
        break;
    }
    Pump(session, 1);
  }

  // The end: back to the screen's own size, then the break and a key at its prompt.
  if (!session.exited()) {
    session.Resize(25, 80);
    Quiet(session);
  }
  std::optional<ExitStatus> status;
  if (by_signal) {
    session.Signal(SIGTERM);
    status = session.WaitForExit(Milliseconds(10000));
  } else {
    // A fault may have ended the run already; else the break ends it.
    bool prompted = false;
    for (int row = 1; row <= session.screen().rows(); ++row) {
      if (session.Row(row).find("Hit any key to return to system") != std::string::npos)
        prompted = true;
    }
    if (!prompted && !session.exited()) {
      const std::size_t mark = session.mark();
      session.Send("\x03");
      ASSERT_TRUE(
          session.WaitForOutput(mark, "Hit any key to return to system", Milliseconds(10000)) ||
          session.exited())
          << "no end-of-run prompt after the break";
    }
    // Keys typed during the short pause after the prompt do not count: type until it ends.
    for (int i = 0; i < 10 && !session.exited(); ++i) {
      session.Send("x");
      session.WaitUntil([&] { return session.exited(); }, Milliseconds(1000));
    }
    status = session.WaitForExit(Milliseconds(10000));
  }
  ASSERT_TRUE(status) << "the program did not end";
  if (by_signal && status->signal == SIGTERM) {
    // Ended by the signal, as asked.
  } else {
    EXPECT_TRUE(status->exited && status->code == 0)
        << "exit code " << status->code << ", signal " << status->signal;
  }
  EXPECT_TRUE(SameModes(session.modes_before(), session.Modes())) << "the terminal's modes";
  EXPECT_TRUE(session.Cursor().visible) << "the cursor is hidden after the run";
  const std::string fault = CheckTranscript(session);
  EXPECT_EQ(fault, "") << "the program's bytes";

  bool reported = false;
  for (const auto& entry : std::filesystem::directory_iterator(reports)) {
    if (entry.path().filename().string().rfind(report.filename().string(), 0) == 0) reported = true;
  }
  EXPECT_FALSE(reported) << "a sanitizer report in " << reports.string();
}

TEST(PtySoak, RandomTypingAtTheTerminal) {
  const Settings settings = Settings::FromEnvironment();
  const std::filesystem::path reports =
      std::filesystem::absolute(settings.program).parent_path() / "soak-pty-reports";
  std::filesystem::create_directories(reports);
  std::fprintf(stderr, "pty_soak: %ld runs of %s from run %ld\n", settings.runs,
               settings.program.c_str(), settings.first);
  for (long run = settings.first; run < settings.first + settings.runs; ++run) {
    SoakOne(settings, run, reports);
    if (::testing::Test::HasFailure()) {
      std::fprintf(stderr,
                   "pty_soak: run %ld failed; PTY_SOAK_RUNS=1 PTY_SOAK_FIRST=%ld repeats it\n", run,
                   run);
      return;
    }
  }
}

}  // namespace
}  // namespace vardeln::harness
