#include "posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vardeln::posix {

void OpenClosedStandardDescriptors(const SystemCalls& calls) {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (calls.Control(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: fd itself, since those below it are open by now.
    const int opened = calls.Open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) throw std::system_error(errno, std::generic_category(), "/dev/null");
    if (opened == fd) continue;
    const bool moved = calls.Duplicate(opened, fd) == fd;
    const int error = errno;
    calls.Close(opened);
    if (!moved) throw std::system_error(error, std::generic_category(), "dup2");
  }
}

}  // namespace vardeln::posix
