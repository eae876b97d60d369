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
  virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms) const;
  virtual int Open(const char* path, int flags) const;
  virtual int Close(int fd) const;
  virtual bool IsTerminal(int fd) const;
  virtual int GetAttributes(int fd, termios* modes) const;                  // tcgetattr
  virtual int SetAttributes(int fd, int when, const termios* modes) const;  // tcsetattr
  virtual int FlushQueue(int fd, int queue) const;                          // tcflush
  virtual int WindowSize(int fd, winsize* size) const;                      // TIOCGWINSZ
};

// The layer that calls the operating system.
const SystemCalls& PosixSystemCalls();

// Writes every byte of `bytes` to fd, in order: retries after EINTR, continues after a short
// write, and waits with poll (no busy loop) while a non-blocking fd is full. False on any
// other failure, with errno set (a write that takes nothing counts as EIO); the bytes before
// the failure have been written.
bool WriteAll(const SystemCalls& calls, int fd, std::string_view bytes);

}  // namespace vardeln::terminal
