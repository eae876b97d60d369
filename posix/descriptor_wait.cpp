#include "posix/descriptor_wait.h"

#include <fcntl.h>
#include <sys/select.h>

#include <algorithm>
#include <cerrno>

#include "posix/system_calls.h"

namespace vardeln::posix {
namespace {

bool IsOpen(const SystemCalls& calls, int fd) {
  return calls.Control(fd, F_GETFD) != -1 || errno != EBADF;
}

// select says "readable" both for bytes to read and for the end of the input. FIONREAD (on
// every Unix, though not in POSIX) tells them apart: nothing to read means the other end has
// gone. A descriptor that cannot say counts as readable.
bool HungUp(const SystemCalls& calls, int fd) {
  return calls.InputPending(fd) == 0;
}

int WaitWithSelect(const SystemCalls& calls, pollfd* fds, nfds_t count, int timeout_ms) {
  fd_set readable;
  fd_set writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  int highest = -1;
  for (nfds_t i = 0; i < count; ++i) {
    fds[i].revents = 0;
    const int fd = fds[i].fd;
    if (fd < 0) continue;
    if (fd >= FD_SETSIZE) {
      errno = EINVAL;
      return -1;
    }
    if ((fds[i].events & POLLIN) != 0) FD_SET(fd, &readable);
    if ((fds[i].events & POLLOUT) != 0) FD_SET(fd, &writable);
    highest = std::max(highest, fd);
  }
  timeval limit{timeout_ms / 1000, static_cast<suseconds_t>(timeout_ms % 1000) * 1000};
  const int ready =
      calls.Select(highest + 1, &readable, &writable, timeout_ms < 0 ? nullptr : &limit);
  if (ready < 0 && errno == EBADF) {
    // poll reports a descriptor that is not open by itself instead of failing the wait.
    int bad = 0;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].fd >= 0 && !IsOpen(calls, fds[i].fd)) {
        fds[i].revents = POLLNVAL;
        ++bad;
      }
    }
    if (bad > 0) return bad;
    errno = EBADF;
  }
  if (ready <= 0) return ready;
  int marked = 0;
  for (nfds_t i = 0; i < count; ++i) {
    const int fd = fds[i].fd;
    if (fd < 0) continue;
    if (FD_ISSET(fd, &readable)) fds[i].revents |= HungUp(calls, fd) ? POLLHUP : POLLIN;
    if (FD_ISSET(fd, &writable)) fds[i].revents |= POLLOUT;
    if (fds[i].revents != 0) ++marked;
  }
  return marked;
}

}  // namespace

int WaitForDescriptors(pollfd* fds, nfds_t count, int timeout_ms, WaitMethod method,
                       const SystemCalls& calls) {
  switch (method) {
    case WaitMethod::kPoll:
      return calls.SystemPoll(fds, count, timeout_ms);
    case WaitMethod::kSelect:
      return WaitWithSelect(calls, fds, count, timeout_ms);
  }
  errno = EINVAL;
  return -1;
}

}  // namespace vardeln::posix
