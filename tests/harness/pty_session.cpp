#include "tests/harness/pty_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "tests/harness/pseudo_terminal.h"

extern char** environ;

namespace vardeln::harness {
namespace {

// Once the program has ended, the harness writes this through its own slave descriptor: the
// terminal keeps the order of what is written to it, so every byte the program wrote comes
// before it. Capitals, digits and no line end, so that no output processing alters it.
constexpr std::string_view kEndMarker = "\x1b_VARDELN-HARNESS-END\x1b\\";
// The most the reading of what is left after the exit may take: a grandchild that keeps the
// output pipe open, or output stopped with Ctrl+S, ends it there.
constexpr Milliseconds kDrainLimit{5000};
// How often a wait looks whether the program has ended or stopped: POSIX has no descriptor
// that becomes readable when one child does (Linux's pidfd is one).
constexpr int kChildCheckMs = 10;

// Moves an fd above the standard ones, so that dup2 onto 0, 1 and 2 in the child cannot
// clobber it; closes on exec.
int AboveStandard(int fd) {
  if (fd < 0 || fd > 2) {
    if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
  }
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<Milliseconds::rep>(left.count(), 0));
}

std::size_t CodePoints(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<std::string> Environment(const PtyOptions& options) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  variables["TERM"] = "xterm-256color";
  for (const auto& [name, value] : options.environment) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : variables)
    out.push_back(name + "=" + value);
  return out;
}

}  // namespace

PtySession::PtySession(PtyOptions options) : emulator_(options.rows, options.columns) {
  Start(options);
}

void PtySession::Start(const PtyOptions& options) {
  winsize size{static_cast<unsigned short>(options.rows),
               static_cast<unsigned short>(options.columns), 0, 0};
  const std::optional<PseudoTerminalPair> pair = OpenPseudoTerminal(&size);
  if (!pair) {
    ADD_FAILURE() << "a pseudo-terminal: " << std::strerror(errno);
    return;
  }
  master_ = AboveStandard(pair->master);
  slave_ = AboveStandard(pair->slave);
  if (options.modes) tcsetattr(slave_, TCSANOW, &*options.modes);
  tcgetattr(slave_, &modes_before_);
  if (!options.typed_before_start.empty()) {
    Send(options.typed_before_start);
    // Until the driver has taken every byte in: its echo is back and grows no more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::size_t echoed = 0;
    while (RemainingMs(deadline) > 0) {
      poll(nullptr, 0, 20);
      const std::size_t now = UnreadTerminalBytes();
      if (now > 0 && now == echoed) break;
      echoed = now;
    }
  }

  int child_input = -1;
  int child_output = -1;
  switch (options.input.kind) {
    case Redirect::Kind::kTerminal:
      break;
    case Redirect::Kind::kFile:
      child_input = AboveStandard(open(options.input.path.c_str(), O_RDONLY | O_CLOEXEC));
      break;
    case Redirect::Kind::kPipe: {
      int fds[2];
      if (pipe(fds) == 0) {  // AboveStandard makes both close on exec
        child_input = AboveStandard(fds[0]);
        input_pipe_ = AboveStandard(fds[1]);
      }
      break;
    }
    case Redirect::Kind::kUnreadPipe:
      ADD_FAILURE() << "an unread pipe is for standard output";
      break;
  }
  switch (options.output.kind) {
    case Redirect::Kind::kTerminal:
      break;
    case Redirect::Kind::kFile:
      child_output = AboveStandard(
          open(options.output.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      break;
    case Redirect::Kind::kPipe: {
      int fds[2];
      if (pipe(fds) == 0) {  // AboveStandard makes both close on exec
        output_pipe_ = AboveStandard(fds[0]);
        child_output = AboveStandard(fds[1]);
        fcntl(output_pipe_, F_SETFL, O_NONBLOCK);
      }
      break;
    }
    case Redirect::Kind::kUnreadPipe: {
      int fds[2];
      if (pipe(fds) == 0) {  // AboveStandard makes both close on exec
        unread_pipe_ = AboveStandard(fds[0]);
        child_output = AboveStandard(fds[1]);
      }
      break;
    }
  }
  if ((options.input.kind != Redirect::Kind::kTerminal && child_input < 0) ||
      (options.output.kind != Redirect::Kind::kTerminal && child_output < 0)) {
    ADD_FAILURE() << "cannot redirect the program's streams: " << std::strerror(errno);
  }

  std::vector<std::string> arguments{options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = Environment(options);
  std::vector<char*> envp;
  for (std::string& e : environment)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // The child: default signal handling, no core files, the terminal as controlling
    // terminal and standard streams, then the redirections.
    for (int s = 1; s < NSIG; ++s)
      signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const int slave = dup(slave_);
    if (slave < 0 || !TakeAsControllingTerminal(slave)) _exit(127);
    if (child_input >= 0 && dup2(child_input, 0) < 0) _exit(127);
    if (child_output >= 0 && dup2(child_output, 1) < 0) _exit(127);
    if (options.before_exec) options.before_exec();
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  CloseIfOpen(child_input);
  CloseIfOpen(child_output);
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  CloseIfOpen(input_pipe_);
  CloseIfOpen(output_pipe_);
  CloseIfOpen(unread_pipe_);
  CloseIfOpen(master_);
  CloseIfOpen(slave_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::SendInput(std::string_view bytes) {
  if (input_pipe_ < 0) {
    ADD_FAILURE() << "standard input is not a pipe";
    return;
  }
  while (!bytes.empty()) {
    const ssize_t n = write(input_pipe_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "write to standard input: " << std::strerror(errno);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::CloseInput() {
  CloseIfOpen(input_pipe_);
}

void PtySession::CloseOutput() {
  CloseIfOpen(output_pipe_);
}

void PtySession::Signal(int signal_number) const {
  if (pid_ > 0 && !status_) kill(pid_, signal_number);
}

void PtySession::Resize(int rows, int columns) {
  emulator_.Resize(rows, columns);
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::SetModes(const termios& modes) const {
  tcsetattr(slave_, TCSANOW, &modes);
}

bool PtySession::WaitUntil(const std::function<bool()>& condition, Milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Once the program has ended, the condition is tested on everything it wrote.
    if (status_ || pid_ <= 0) {
      Drain();
      return condition();
    }
    if (condition()) return true;
    const int remaining = RemainingMs(deadline);
    if (remaining == 0) return false;
    Pump(remaining);
  }
}

bool PtySession::WaitForText(int row, int column, std::string_view text, Milliseconds limit) {
  const int length = static_cast<int>(CodePoints(text));
  return WaitUntil([&] { return emulator_.Text(row, column, length) == text; }, limit);
}

bool PtySession::WaitForRowContaining(int row, std::string_view text, Milliseconds limit) {
  return WaitUntil([&] { return emulator_.Row(row).find(text) != std::string::npos; }, limit);
}

bool PtySession::WaitForOutput(std::size_t mark, std::string_view text, Milliseconds limit) {
  return WaitUntil([&] { return OutputSince(mark).find(text) != std::string_view::npos; }, limit);
}

std::optional<ExitStatus> PtySession::WaitForExit(Milliseconds limit) {
  if (!WaitUntil([&] { return status_.has_value(); }, limit)) return std::nullopt;
  return status_;
}

bool PtySession::WaitForStop(Milliseconds limit) {
  if (pid_ <= 0 || status_) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
      return info.si_code == CLD_STOPPED || info.si_code == CLD_TRAPPED;
    }
    const int remaining = RemainingMs(deadline);
    if (remaining == 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, std::min(remaining, kChildCheckMs)) == 1 && (ready.revents & POLLIN) != 0)
      ReadTerminal();
  }
}

std::optional<ExitStatus> PtySession::WaitForExitUnread(Milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_ && pid_ > 0) {
    Reap();
    const int remaining = RemainingMs(deadline);
    if (status_ || remaining == 0) break;
    poll(nullptr, 0, std::min(remaining, kChildCheckMs));
  }
  return status_;
}

std::size_t PtySession::UnreadTerminalBytes() const {
  int bytes = 0;
  return ioctl(master_, FIONREAD, &bytes) == 0 ? static_cast<std::size_t>(bytes) : 0;
}

std::size_t PtySession::UnreadPipeBytes() const {
  int bytes = 0;
  return unread_pipe_ >= 0 && ioctl(unread_pipe_, FIONREAD, &bytes) == 0
             ? static_cast<std::size_t>(bytes)
             : 0;
}

std::string_view PtySession::OutputSince(std::size_t mark) const {
  return std::string_view(transcript_).substr(std::min(mark, transcript_.size()));
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtySession::Pump(int timeout_ms) {
  pollfd ready[2] = {{master_, POLLIN, 0}, {output_pipe_, POLLIN, 0}};
  if (poll(ready, 2, std::min(timeout_ms, kChildCheckMs)) > 0) {
    if ((ready[0].revents & POLLIN) != 0) ReadTerminal();
    if ((ready[1].revents & (POLLIN | POLLHUP)) != 0) ReadRedirectedOutput();
  }
  Reap();
}

void PtySession::Drain() {
  if (drained_) return;
  drained_ = true;
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  // The standard output pipe to its end of file.
  while (output_pipe_ >= 0 && RemainingMs(deadline) > 0) {
    pollfd ready{output_pipe_, POLLIN, 0};
    if (poll(&ready, 1, RemainingMs(deadline)) > 0) ReadRedirectedOutput();
  }
  // The terminal up to the marker written after the program's last byte.
  if (master_ < 0 || slave_ < 0) return;
  pollfd room{slave_, POLLOUT, 0};
  if (poll(&room, 1, RemainingMs(deadline)) != 1 || (room.revents & POLLOUT) == 0) return;
  if (write(slave_, kEndMarker.data(), kEndMarker.size()) !=
      static_cast<ssize_t>(kEndMarker.size())) {
    return;
  }
  marker_pending_ = true;
  while (marker_pending_ && RemainingMs(deadline) > 0) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, RemainingMs(deadline)) > 0 && (ready.revents & POLLIN) != 0) ReadTerminal();
  }
}

void PtySession::ReadTerminal() {
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  if (!marker_pending_) {
    TakeTerminalBytes(bytes);
    return;
  }
  // Held back: the bytes that may be the start of the marker.
  held_ += bytes;
  const std::size_t at = held_.find(kEndMarker);
  if (at != std::string::npos) {
    marker_pending_ = false;
    std::string before = held_.substr(0, at);
    std::string after = held_.substr(at + kEndMarker.size());
    held_.clear();
    TakeTerminalBytes(before);
    TakeTerminalBytes(after);
    return;
  }
  std::size_t keep = std::min(held_.size(), kEndMarker.size() - 1);
  while (keep > 0 &&
         std::string_view(held_).substr(held_.size() - keep) != kEndMarker.substr(0, keep)) {
    --keep;
  }
  const std::string ready = held_.substr(0, held_.size() - keep);
  held_.erase(0, held_.size() - keep);
  TakeTerminalBytes(ready);
}

void PtySession::TakeTerminalBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  transcript_ += bytes;
  emulator_.Feed(bytes);
  const std::string replies = emulator_.TakeReplies();
  if (!replies.empty()) Send(replies);
}

void PtySession::ReadRedirectedOutput() {
  if (output_pipe_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(output_pipe_, buffer, sizeof buffer);
    if (n > 0) {
      redirected_output_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // The program closed its end: nothing more will come, and poll must not wake for it.
    if (n == 0) CloseIfOpen(output_pipe_);
    return;
  }
}

void PtySession::Reap() {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  ExitStatus exit;
  exit.exited = WIFEXITED(status);
  if (exit.exited) exit.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  status_ = exit;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace vardeln::harness
