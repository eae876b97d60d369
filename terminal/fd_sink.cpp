#include "terminal/fd_sink.h"

#include <cerrno>

namespace vardeln::terminal {

FdSink::FdSink(int fd, const SystemCalls& calls, std::size_t capacity, WriteWait wait)
    : fd_(fd), calls_(calls), capacity_(capacity), wait_(wait) {
  buffer_.reserve(capacity_);
}

FdSink::~FdSink() {
  Flush();
}

void FdSink::Write(std::string_view bytes) {
  if (failed_) return;
  buffer_ += bytes;
  if (buffer_.size() >= capacity_) Flush();
}

void FdSink::Flush() {
  // A write that gave way to a stop (EINTR) is no failure of the output: the run ends anyway.
  if (!failed_ && !buffer_.empty() && !WriteAll(calls_, fd_, buffer_, wait_) && errno != EINTR) {
    failed_ = true;
    error_ = errno;
  }
  buffer_.clear();
}

}  // namespace vardeln::terminal
