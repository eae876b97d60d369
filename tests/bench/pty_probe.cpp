// Whole-process measurements of a program in a pseudo-terminal, read back through a terminal
// emulator. Prints one "name value" line per figure, for tools/bench.
//
//   pty_probe startup RUNS TEXT PROGRAM   time from fork to the first screen that shows TEXT
//                                         with the cursor visible (median and minimum, µs)
//   pty_probe typing KEYS PROGRAM         at the frequency entry: time from a digit written to
//                                         the terminal to its echo on the screen (median, 90th
//                                         percentile, maximum, µs) and the bytes sent per digit
//   pty_probe idle SECONDS PROGRAM        at the frequency entry: CPU time, wake-ups and bytes
//                                         written while nothing is typed
//
// The times are those of the reads that completed each screen, taken before the bytes go
// through the emulator, so the emulator's own speed is not part of them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/pseudo_terminal.h"
#include "tests/harness/terminal_emulator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr auto kPatience = std::chrono::seconds(10);

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "pty_probe: %s\n", what.c_str());
  std::exit(2);
}

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// The program on the slave side of a new pseudo-terminal of 25 x 80, with TERM=xterm-256color.
class PtyProgram {
 public:
  explicit PtyProgram(const std::string& program) : emulator_(kRows, kColumns) {
    winsize size{kRows, kColumns, 0, 0};
    start_ = Clock::now();
    const std::optional<vardeln::harness::PseudoTerminalPair> pair =
        vardeln::harness::OpenPseudoTerminal(&size);
    if (!pair) Fail(std::string("a pseudo-terminal: ") + std::strerror(errno));
    master_ = pair->master;
    pid_ = fork();
    if (pid_ < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (pid_ > 0) close(pair->slave);
    if (pid_ == 0) {
      close(master_);
      if (!vardeln::harness::TakeAsControllingTerminal(pair->slave)) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point start() const { return start_; }
  const vardeln::harness::TerminalEmulator& screen() const { return emulator_; }
  std::size_t bytes_read() const { return bytes_read_; }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(std::string("write to the terminal: ") + std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads until `done` holds; returns the time of the read after which it held.
  Clock::time_point ReadUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() > deadline) Fail("the screen did not come within 10 s");
      ReadOnce(100);
    }
    return last_read_;
  }

  // Reads until nothing comes for `quiet_ms`.
  void ReadUntilQuiet(int quiet_ms) {
    while (ReadOnce(quiet_ms)) {
    }
  }

  // One read, waiting at most timeout_ms; false when nothing came.
  bool ReadOnce(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    last_read_ = Clock::now();
    if (n <= 0) Fail("the program ended");
    bytes_read_ += static_cast<std::size_t>(n);
    emulator_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    const std::string replies = emulator_.TakeReplies();
    if (!replies.empty()) Send(replies);
    return true;
  }

  bool Shows(std::string_view text) const {
    for (int row = 1; row <= kRows; ++row) {
      if (emulator_.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  vardeln::harness::TerminalEmulator emulator_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  Clock::time_point last_read_;
  std::size_t bytes_read_ = 0;
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

void Startup(int runs, const std::string& text, const std::string& program) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    PtyProgram p(program);
    const Clock::time_point shown =
        p.ReadUntil([&] { return p.Shows(text) && p.screen().Cursor().visible; });
    times.push_back(Microseconds(shown - p.start()));
  }
  std::printf("startup_median_us %.0f\n", Percentile(times, 0.5));
  std::printf("startup_min_us %.0f\n", Percentile(times, 0.0));
}

// Through the two opening pauses to the frequency entry, the screen complete.
void ToFrequencyEntry(PtyProgram& p) {
  for (int pause = 0; pause < 2; ++pause) {
    p.ReadUntil(
        [&] { return p.Shows("To Continue Press <ENTER>. ?") && p.screen().Cursor().visible; });
    p.ReadUntilQuiet(100);
    p.Send("\r");
  }
  p.ReadUntil([&] { return p.Shows("Resonant Frequency?") && p.screen().Cursor().visible; });
  p.ReadUntilQuiet(100);
}

void Typing(int keys, const std::string& program) {
  // Digits in runs of 20 on the entry line, each run erased again with backspaces.
  constexpr int kRun = 20;
  PtyProgram p(program);
  ToFrequencyEntry(p);
  std::vector<double> times;
  std::vector<double> bytes;
  while (static_cast<int>(times.size()) < keys) {
    for (int i = 0; i < kRun; ++i) {
      const vardeln::harness::CursorState before = p.screen().Cursor();
      const char digit = static_cast<char>('0' + (times.size() % 10));
      const std::size_t mark = p.bytes_read();
      const Clock::time_point sent = Clock::now();
      p.Send(std::string_view(&digit, 1));
      const Clock::time_point echoed = p.ReadUntil([&] {
        const vardeln::harness::CursorState now = p.screen().Cursor();
        return now.visible && now.row == before.row && now.column == before.column + 1 &&
               p.screen().Glyph(before.row, before.column) == std::string(1, digit);
      });
      times.push_back(Microseconds(echoed - sent));
      // Everything the key caused, also what might come after the echo.
      p.ReadUntilQuiet(5);
      bytes.push_back(static_cast<double>(p.bytes_read() - mark));
    }
    for (int i = 0; i < kRun; ++i) {
      const vardeln::harness::CursorState before = p.screen().Cursor();
      p.Send("\b");
      p.ReadUntil([&] {
        const vardeln::harness::CursorState now = p.screen().Cursor();
        return now.visible && now.column == before.column - 1;
      });
      p.ReadUntilQuiet(5);
    }
  }
  std::printf("echo_median_us %.1f\n", Percentile(times, 0.5));
  std::printf("echo_p90_us %.1f\n", Percentile(times, 0.9));
  std::printf("echo_max_us %.1f\n", Percentile(times, 1.0));
  double total = 0;
  for (const double b : bytes)
    total += b;
  std::printf("bytes_per_digit_mean %.2f\n", total / static_cast<double>(bytes.size()));
  std::printf("bytes_per_digit_max %.0f\n", Percentile(bytes, 1.0));
}

// The first field of /proc/PID/schedstat: nanoseconds spent on a CPU.
long long CpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  in >> ns;
  if (!in) Fail("cannot read /proc/PID/schedstat");
  return ns;
}

// Voluntary and involuntary context switches from /proc/PID/status: each is a wake-up.
long long ContextSwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long long total = 0;
  while (std::getline(in, line)) {
    if (line.find("ctxt_switches:") == std::string::npos) continue;
    std::istringstream fields(line.substr(line.find(':') + 1));
    long long n = 0;
    fields >> n;
    total += n;
  }
  return total;
}

void Idle(int seconds, const std::string& program) {
  PtyProgram p(program);
  ToFrequencyEntry(p);
  const long long cpu_before = CpuNanoseconds(p.pid());
  const long long switches_before = ContextSwitches(p.pid());
  const std::size_t bytes_before = p.bytes_read();
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    p.ReadOnce(static_cast<int>(std::max<long long>(left, 1)));
  }
  std::printf("idle_seconds %d\n", seconds);
  std::printf("idle_cpu_ns %lld\n", CpuNanoseconds(p.pid()) - cpu_before);
  std::printf("idle_wakeups %lld\n", ContextSwitches(p.pid()) - switches_before);
  std::printf("idle_bytes %zu\n", p.bytes_read() - bytes_before);
}

int Number(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n <= 0) Fail(std::string("not a positive number: ") + text);
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "startup") {
    Startup(Number(argv[2]), args[2], args[3]);
    return 0;
  }
  if (args.size() == 3 && args[0] == "typing") {
    Typing(Number(argv[2]), args[2]);
    return 0;
  }
  if (args.size() == 3 && args[0] == "idle") {
    Idle(Number(argv[2]), args[2]);
    return 0;
  }
  std::fprintf(stderr,
               "usage: pty_probe startup RUNS TEXT PROGRAM | typing KEYS PROGRAM | "
               "idle SECONDS PROGRAM\n");
  return 2;
}
