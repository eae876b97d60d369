#include "terminal/fd_sink.h"

#include <cerrno>

namespace vardeln::terminal {

FdSink::FdSink(int fd, const SystemCalls& calls, std::size_t capacity)
    : fd_(fd), calls_(calls), capacity_(capacity) {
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
  if (!failed_ && !buffer_.empty() && !WriteAll(calls_, fd_, buffer_)) {
    failed_ = true;
    error_ = errno;
  }
  buffer_.clear();
}

}  // namespace vardeln::terminal
