/*
 * Wraps the POSIX calls in thin methods and builds on them a loop that writes a whole buffer.
 * Before a write, WriteAll may let WaitWritable poll the output together with a stop descriptor
 * under a deadline; the two share the stopping flag and the time of last progress. Failure comes
 * back as false with the reason in errno.
 */
#include "terminal/system_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "terminal/descriptor_wait.h"

namespace vardeln::terminal {

ssize_t SystemCalls::Write(int fd, const void* data, std::size_t size) const {
  return ::write(fd, data, size);
}

ssize_t SystemCalls::Read(int fd, void* data, std::size_t size) const {
  return ::read(fd, data, size);
}

int SystemCalls::Poll(pollfd* fds, nfds_t count, int timeout_ms) const {
  return WaitForDescriptors(fds, count, timeout_ms);
}

bool SystemCalls::IsPipe(int fd) const {
  struct stat status {};
  // Sockets count as pipes; a descriptor that fstat rejects does not.
  return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

int SystemCalls::Open(const char* path, int flags) const {
  return ::open(path, flags);
}

int SystemCalls::Close(int fd) const {
  return ::close(fd);
}

bool SystemCalls::IsTerminal(int fd) const {
  return ::isatty(fd) == 1;
}

int SystemCalls::GetAttributes(int fd, termios* modes) const {
  return ::tcgetattr(fd, modes);
}

int SystemCalls::SetAttributes(int fd, int when, const termios* modes) const {
  return ::tcsetattr(fd, when, modes);
}

int SystemCalls::FlushQueue(int fd, int queue) const {
  return ::tcflush(fd, queue);
}

int SystemCalls::WindowSize(int fd, winsize* size) const {
  return ::ioctl(fd, TIOCGWINSZ, size);
}

const SystemCalls& PosixSystemCalls() {
  static const SystemCalls calls;
  return calls;
}

bool OpenPipe(PipeEnds& ends, bool nonblocking_read, bool nonblocking_write) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const auto set_up = [](int fd, bool nonblocking) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
    if (!nonblocking) return true;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  };
  if (!set_up(fds[0], nonblocking_read) || !set_up(fds[1], nonblocking_write)) {
    // close may overwrite errno, and the caller needs the reason the set-up failed.
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    errno = error;
    return false;
  }
  ends = {fds[0], fds[1]};
  return true;
}

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
  // Rounding up turns 0.3 ms left into 1, not into a zero timeout that would end the wait early. A
  // passed deadline gives 0, and the cap of one day keeps the value within int.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 24 * 3600 * 1000));
}

// Waits until fd can be written. `stopping` and `progress` (the last time fd took bytes, or
// the stop came) carry over from one wait of a WriteAll to the next.
bool WaitWritable(const SystemCalls& calls, int fd, const WriteWait& wait, bool& stopping,
                  Clock::time_point& progress) {
  for (;;) {
    int limit_ms = -1;
    // Once stopping, the drain limit replaces the ordinary timeout, even where there was none and
    // the poll would have blocked without limit.
    if (stopping) {
      limit_ms = MillisecondsUntil(progress + std::chrono::milliseconds(wait.stop_drain_ms));
    } else if (wait.timeout_ms >= 0) {
      limit_ms = MillisecondsUntil(progress + std::chrono::milliseconds(wait.timeout_ms));
    }
    // poll skips a negative descriptor. Nothing here reads the stop descriptor, so polling it
    // again after the stop would return at once and spin.
    pollfd fds[2] = {{fd, POLLOUT, 0}, {stopping ? -1 : wait.stop_fd, POLLIN, 0}};
    const int ready = calls.Poll(fds, 2, limit_ms);
    if (ready < 0) {
      // The limit is computed again from progress, so repeated signals cannot stretch the wait.
      if (errno == EINTR) continue;
      return false;
    }
    // Writable, or an error or hang-up that the write will report.
    if (fds[0].revents != 0) return true;
    // Looked at only when the output is not ready. The drain time counts from this moment, not
    // from the last write.
    if (fds[1].revents != 0) {
      stopping = true;
      progress = Clock::now();
      continue;
    }
    // EINTR tells the caller that a stop cut the output short, ETIMEDOUT that the output stalled.
    errno = stopping ? EINTR : ETIMEDOUT;
    return false;
  }
}

}  // namespace

bool WriteAll(const SystemCalls& calls, int fd, std::string_view bytes, const WriteWait& wait) {
  const bool waits = (wait.stop_fd >= 0 || wait.timeout_ms >= 0) && !bytes.empty();
  // A writable pipe may have room for only PIPE_BUF bytes, and a larger blocking write could hang
  // past the deadline. With a PIPE_BUF of 4096, 10000 bytes go out as 4096, 4096 and 1808.
  const std::size_t piece = waits && calls.IsPipe(fd) ? PIPE_BUF : bytes.size();
  bool stopping = false;
  Clock::time_point progress = Clock::now();
  while (!bytes.empty()) {
    if (waits && !WaitWritable(calls, fd, wait, stopping, progress)) return false;
    const ssize_t written = calls.Write(fd, bytes.data(), std::min(bytes.size(), piece));
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      // Each accepted piece restarts the limit, so it bounds a stall and not the whole transfer.
      if (waits) progress = Clock::now();
      continue;
    }
    if (written == 0) {
      // Nothing taken and no error: retrying could spin forever.
      errno = EIO;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // The next round waits in WaitWritable, under its limit; without one, the poll below blocks
    // until the descriptor is ready.
    if (waits) continue;
    pollfd ready{fd, POLLOUT, 0};
    if (calls.Poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

}  // namespace vardeln::terminal
