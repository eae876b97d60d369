// Waiting until file descriptors are ready: the one primitive under every wait of the
// program (SystemCalls::Poll), made of the layer's poll or select. It is poll where poll works on
// every kind of descriptor, and select on macOS, whose poll does not work on terminal devices. Both
// methods are built on every platform, so both are tested everywhere.
#pragma once

#include <poll.h>

namespace vardeln::posix {

class SystemCalls;
const SystemCalls& PosixSystemCalls();

enum class WaitMethod { kPoll, kSelect };

#if defined(__APPLE__)
inline constexpr WaitMethod kPlatformWaitMethod = WaitMethod::kSelect;
#else
inline constexpr WaitMethod kPlatformWaitMethod = WaitMethod::kPoll;
#endif

// poll's contract by either method: waits until one of `fds` is ready for what its events ask
// (POLLIN, POLLOUT) or timeout_ms has passed (-1: no limit), and sets every revents. Returns
// the number of descriptors with revents set, 0 after the timeout, or -1 with errno (EINTR
// when a signal came). A negative fd is left out.
//
// With select, as poll does on Linux: a pipe or terminal that has hung up with nothing left
// to read shows POLLHUP instead of POLLIN; a descriptor that is not open shows POLLNVAL; an
// error shows as ready for what was asked, so the read or write that follows reports it. A
// descriptor at or above FD_SETSIZE fails the wait with EINVAL.
int WaitForDescriptors(pollfd* fds, nfds_t count, int timeout_ms,
                       WaitMethod method = kPlatformWaitMethod,
                       const SystemCalls& calls = PosixSystemCalls());

}  // namespace vardeln::posix
