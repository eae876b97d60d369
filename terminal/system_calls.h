// The one thin layer through which the terminal code makes its system calls. Every call is a
// virtual member, so tests can hand in a layer that fails with EINTR, writes short, or
// pretends to be a terminal; the real one calls POSIX directly.
#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace vardeln::terminal {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // Each is the POSIX call of the same role: -1 and errno on failure.
  virtual ssize_t Write(int fd, const void* data, std::size_t size) const;
  virtual ssize_t Read(int fd, void* data, std::size_t size) const;
  virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms) const;  // descriptor_wait.h
  virtual int Open(const char* path, int flags) const;
  virtual int Close(int fd) const;
  virtual bool IsTerminal(int fd) const;
  virtual int GetAttributes(int fd, termios* modes) const;                  // tcgetattr
  virtual int SetAttributes(int fd, int when, const termios* modes) const;  // tcsetattr
  virtual int FlushQueue(int fd, int queue) const;                          // tcflush
  virtual int WindowSize(int fd, winsize* size) const;                      // TIOCGWINSZ
  // True when fd is a pipe, FIFO or socket (fstat).
  virtual bool IsPipe(int fd) const;
};

// The layer that calls the operating system.
const SystemCalls& PosixSystemCalls();

// The two ends of a pipe.
struct PipeEnds {
  int read = -1;
  int write = -1;
};

// pipe, then close-on-exec on both ends and O_NONBLOCK on the ends asked for (pipe2 is not
// POSIX). False with errno when it fails, and then nothing is left open.
bool OpenPipe(PipeEnds& ends, bool nonblocking_read, bool nonblocking_write);

// What a write waits on, besides its descriptor, when the descriptor takes no bytes now.
// How long a write still waits for its descriptor once a stop is pending: enough for a
// reader that is merely slow, short enough that the run ends at once for the user.
inline constexpr int kStopDrainMs = 500;

// What a write waits on, besides its descriptor, when the descriptor takes no bytes now.
struct WriteWait {
  // Readable while a stop is pending (a break or a terminating signal: SignalWatch::stop_fd).
  // From the stop on the descriptor has stop_drain_ms to take more bytes, renewed by every
  // byte it takes; then the write gives way. -1: a stop does not end the wait.
  int stop_fd = -1;
  // A descriptor that takes no byte for this long fails the write. -1: no limit.
  int timeout_ms = -1;
  int stop_drain_ms = kStopDrainMs;
};

// Writes every byte of `bytes` to fd, in order: retries after EINTR, continues after a short
// write, and waits (no busy loop) while a non-blocking fd is full. False on any other
// failure, with errno set (a write that takes nothing counts as EIO); the bytes before the
// failure have been written.
//
// With a stop_fd or a timeout in `wait`, every write first waits until fd is writable, so a
// reader that stopped reading cannot hold the run in a blocking write: a pipe gets at most
// PIPE_BUF bytes a write (what a pipe that waits as writable takes without blocking), a
// terminal or file all that is left. Then also false with errno EINTR when the write gave
// way to a stop, and ETIMEDOUT when fd took nothing for wait.timeout_ms.
bool WriteAll(const SystemCalls& calls, int fd, std::string_view bytes, const WriteWait& wait = {});

}  // namespace vardeln::terminal
