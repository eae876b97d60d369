#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <stdexcept>
#include <system_error>

namespace vardeln::terminal {
namespace {

constexpr std::array<int, 9> kWatched = {SIGINT,  SIGUSR1, SIGUSR2, SIGTERM, SIGHUP,
                                         SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array<int, 5> kFatal = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kResetCapacity = 512;

// What the handlers share with the watch. A handler can use nothing else, so this is the one
// piece of mutable state at namespace scope.
struct HandlerState {
  std::atomic<bool> in_use{false};
  std::atomic<unsigned> pending{0};
  // Set by a handler after its byte is in the pipe: while clear, Take has nothing to drain.
  std::atomic<bool> woken{false};
  std::atomic<int> terminate_signal{0};
  std::atomic<int> wake_fd{-1};
  std::atomic<int> restore_fd{-1};
  termios saved{};
  // Two buffers: the watch fills the one the handler is not pointed at, then flips.
  std::array<std::array<char, kResetCapacity>, 2> reset{};
  std::array<std::atomic<std::size_t>, 2> reset_length{};
  std::atomic<int> active_reset{0};
};
HandlerState handler_state;

static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "signal handlers need lock-free atomics");

unsigned EventOf(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return kBreakEvent;
    case SIGUSR1:
      return kPauseEvent;
    case SIGUSR2:
      return kPrinterEchoEvent;
    case SIGTSTP:
      return kSuspendEvent;
    case SIGCONT:
      return kContinueEvent;
    case SIGWINCH:
      return kResizeEvent;
    default:
      return kTerminateEvent;
  }
}

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  const unsigned event = EventOf(signal_number);
  if (event == kTerminateEvent) {
    int none = 0;
    handler_state.terminate_signal.compare_exchange_strong(none, signal_number);
  }
  handler_state.pending.fetch_or(event);
  const int fd = handler_state.wake_fd.load();
  const char byte = 0;
  // A full pipe already wakes the loop; nothing is lost when this write fails.
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
  }
  handler_state.woken.store(true);
  errno = saved_errno;
}

void SetDefault(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

void OnFatal(int signal_number) {
  const int fd = handler_state.restore_fd.load();
  if (fd >= 0) {
    const int active = handler_state.active_reset.load();
    const std::size_t length = handler_state.reset_length[static_cast<std::size_t>(active)].load();
    if (::write(fd, handler_state.reset[static_cast<std::size_t>(active)].data(), length) < 0) {
    }
    ::tcsetattr(fd, TCSANOW, &handler_state.saved);
    ::tcflush(fd, TCIFLUSH);
  }
  // Blocked while this handler runs, the signal is delivered again on return, by its
  // default action.
  SetDefault(signal_number);
  ::raise(signal_number);
}

bool KeptIgnored(int signal_number) {
  switch (signal_number) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
    case SIGTSTP:
      return true;
    default:
      return false;
  }
}

void Install(int signal_number, void (*handler)(int), int flags, struct sigaction* previous) {
  if (::sigaction(signal_number, nullptr, previous) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
  if (KeptIgnored(signal_number) && previous->sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (::sigaction(signal_number, &action, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
}

}  // namespace

SignalWatch::SignalWatch() {
  if (handler_state.in_use.exchange(true)) {
    throw std::logic_error("only one SignalWatch may live at a time");
  }
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    handler_state.in_use = false;
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  handler_state.pending = 0;
  handler_state.woken = false;
  handler_state.terminate_signal = 0;
  handler_state.wake_fd = write_fd_;
  try {
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
      Install(kWatched[i], OnSignal, SA_RESTART, &previous_[i]);
      ++installed_;
    }
    for (std::size_t i = 0; i < kFatal.size(); ++i) {
      Install(kFatal[i], OnFatal, 0, &previous_[kWatched.size() + i]);
      ++installed_;
    }
    Install(SIGPIPE, SIG_IGN, 0, &previous_[kWatched.size() + kFatal.size()]);
    ++installed_;
  } catch (...) {
    Restore();
    throw;
  }
}

SignalWatch::~SignalWatch() {
  Restore();
}

void SignalWatch::Restore() {
  handler_state.restore_fd = -1;
  for (std::size_t i = 0; i < installed_; ++i) {
    const int signal_number = i < kWatched.size()                   ? kWatched[i]
                              : i < kWatched.size() + kFatal.size() ? kFatal[i - kWatched.size()]
                                                                    : SIGPIPE;
    ::sigaction(signal_number, &previous_[i], nullptr);
  }
  installed_ = 0;
  handler_state.wake_fd = -1;
  ::close(read_fd_);
  ::close(write_fd_);
  handler_state.in_use = false;
}

SignalEvents SignalWatch::Take() {
  // The run checks for events at every step, nearly always with none: without a mark there
  // is no byte to drain and no read to make. Clear the mark, drain, then take the bits: a
  // signal in between leaves its byte and its mark for the next Take.
  if (handler_state.woken.exchange(false)) {
    std::array<char, 64> sink{};
    while (::read(read_fd_, sink.data(), sink.size()) > 0) {
    }
  }
  SignalEvents events;
  events.bits = handler_state.pending.exchange(0);
  events.terminate_signal = handler_state.terminate_signal.exchange(0);
  return events;
}

void SignalWatch::ArmEmergencyRestore(int fd, const termios& saved) {
  handler_state.restore_fd = -1;
  handler_state.saved = saved;
  handler_state.restore_fd = fd;
}

void SignalWatch::SetEmergencyReset(std::string_view bytes) {
  const int spare = 1 - handler_state.active_reset.load();
  const auto index = static_cast<std::size_t>(spare);
  const std::size_t length = std::min(bytes.size(), kResetCapacity);
  std::copy_n(bytes.data(), length, handler_state.reset[index].data());
  handler_state.reset_length[index] = length;
  handler_state.active_reset = spare;
}

void SignalWatch::DisarmEmergencyRestore() {
  handler_state.restore_fd = -1;
}

void SignalWatch::StopProcess() {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigset_t previous;
  ::sigprocmask(SIG_UNBLOCK, &only, &previous);
  // Stops here until SIGCONT; in an orphaned process group the kernel discards it instead.
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

[[noreturn]] void DieBySignal(int signal_number) {
  SetDefault(signal_number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

}  // namespace vardeln::terminal
