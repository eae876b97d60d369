#include "posix/fd_sink.h"

#include <cerrno>

namespace vardeln::posix {

FdSink::FdSink(int fd, const SystemCalls& calls, WriteWait wait)
    : fd_(fd), calls_(calls), wait_(wait) {}

void FdSink::Write(std::string_view bytes) {
  // What the descriptor is open on does not change: asked once, at the first write that
  // waits.
  if (!wait_.kind && (wait_.stop != nullptr || wait_.idle_timeout) && !bytes.empty()) {
    wait_.kind = calls_.KindOf(fd_);
  }
  // A write that gave way to a stop (EINTR) is no failure of the output: the run ends anyway.
  if (!failed_ && !bytes.empty() && !WriteAll(calls_, fd_, bytes, wait_) && errno != EINTR) {
    failed_ = true;
    error_ = errno;
  }
}

}  // namespace vardeln::posix
