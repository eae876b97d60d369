#include "terminal/fd_input_channel.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "terminal/descriptor_wait.h"

namespace vardeln::terminal {
namespace {

constexpr short kInputEvents = POLLIN | POLLHUP | POLLERR | POLLNVAL;

// The wait retried after EINTR; returns the number of ready descriptors, 0 on timeout.
int WaitRetried(pollfd* fds, nfds_t count, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const int ready = WaitForDescriptors(fds, count, timeout_ms);
    if (ready >= 0) return ready;
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "wait for input");
    if (timeout_ms <= 0) continue;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    timeout_ms = static_cast<int>(left);
  }
}

}  // namespace

InputChannel::Ready FdInputChannel::Wait(int timeout_ms) {
  for (;;) {
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const nfds_t count = wake_fd_ >= 0 ? 2 : 1;
    if (WaitRetried(fds, count, timeout_ms) == 0) return Ready::kTimeout;
    if ((fds[0].revents & kInputEvents) != 0) return Ready::kInput;
    if ((fds[1].revents & POLLIN) != 0) return Ready::kWake;
    // The wake pipe's write end is gone or the descriptor is bad: no signal can wake us
    // through it any more, and waiting on it again would return at once, forever.
    wake_fd_ = -1;
  }
}

bool FdInputChannel::Read(std::string& out) {
  if (ended_) return false;
  pollfd fd = {input_fd_, POLLIN, 0};
  if (WaitRetried(&fd, 1, 0) == 0) return true;
  const std::size_t old_size = out.size();
  out.resize(old_size + kChunkBytes);
  ssize_t got = 0;
  do {
    got = ::read(input_fd_, out.data() + old_size, kChunkBytes);
  } while (got < 0 && errno == EINTR);
  out.resize(old_size + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got > 0) return true;
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  // End of file, or an error after which no more input can come.
  ended_ = true;
  return false;
}

void FdInputChannel::Discard() {
  if (::isatty(input_fd_) == 1) ::tcflush(input_fd_, TCIFLUSH);
}

}  // namespace vardeln::terminal
