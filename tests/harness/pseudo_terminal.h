// A new pseudo-terminal through POSIX's posix_openpt, and the slave made a child's controlling
// terminal: what openpty, forkpty and login_tty do, which live in <pty.h> on Linux, <util.h>
// on macOS and <libutil.h> on FreeBSD.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace vardeln::harness {

struct PseudoTerminalPair {
  int master = -1;
  int slave = -1;
};

// Both ends of a new pseudo-terminal, of `size` when given; the caller closes them. Nothing
// (with errno set) when one cannot be had.
inline std::optional<PseudoTerminalPair> OpenPseudoTerminal(const winsize* size = nullptr) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return std::nullopt;
  const char* name = nullptr;
  if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
    close(master);
    return std::nullopt;
  }
  const int slave = open(name, O_RDWR | O_NOCTTY);
  if (slave < 0 || (size != nullptr && ioctl(slave, TIOCSWINSZ, size) != 0)) {
    if (slave >= 0) close(slave);
    close(master);
    return std::nullopt;
  }
  return PseudoTerminalPair{master, slave};
}

// In a child after fork: a session of its own with `slave` as its controlling terminal and
// its standard input, output and error. False when a step fails.
inline bool TakeAsControllingTerminal(int slave) {
  if (setsid() < 0) return false;
#ifdef TIOCSCTTY
  if (ioctl(slave, TIOCSCTTY, 0) != 0) return false;
#endif
  for (int fd = 0; fd <= 2; ++fd) {
    if (dup2(slave, fd) < 0) return false;
  }
  if (slave > 2) close(slave);
  return true;
}

}  // namespace vardeln::harness
