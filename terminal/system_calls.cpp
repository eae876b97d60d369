#include "terminal/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vardeln::terminal {

ssize_t SystemCalls::Write(int fd, const void* data, std::size_t size) const {
  return ::write(fd, data, size);
}

ssize_t SystemCalls::Read(int fd, void* data, std::size_t size) const {
  return ::read(fd, data, size);
}

int SystemCalls::Poll(pollfd* fds, nfds_t count, int timeout_ms) const {
  return ::poll(fds, count, timeout_ms);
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

bool WriteAll(const SystemCalls& calls, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = calls.Write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) {
      // Nothing taken and no error: retrying could spin forever.
      errno = EIO;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd ready{fd, POLLOUT, 0};
    if (calls.Poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
  }
  return true;
}

}  // namespace vardeln::terminal
