#include "console/fd_sink.h"

#include <cerrno>
#include <cstring>

namespace vardeln::console {
namespace {
constexpr std::size_t kSmallWrite = 8;
}  // namespace

FdSink::FdSink(int fd, const SystemCalls& calls, std::size_t capacity)
    : fd_(fd), calls_(calls), capacity_(capacity), buffer_(capacity, '\0') {}

FdSink::~FdSink() {
  Flush();
}

void FdSink::Write(std::string_view bytes) {
  if (failed_) return;
  // Most writes are a glyph or a line end: copied into the room there is, byte by byte (a
  // library copy costs more than the bytes here), with no string growth on the way. A write
  // past the room grows it, and everything goes out at once below.
  if (bytes.size() > buffer_.size() - used_) buffer_.resize(used_ + bytes.size());
  char* const to = buffer_.data() + used_;
  if (bytes.size() <= kSmallWrite) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      to[i] = bytes[i];
  } else {
    std::memcpy(to, bytes.data(), bytes.size());
  }
  used_ += bytes.size();
  if (used_ >= capacity_) Flush();
}

void FdSink::Flush() {
  if (!failed_ && used_ > 0 && !WriteAll(calls_, fd_, std::string_view(buffer_.data(), used_))) {
    failed_ = true;
    error_ = errno;
  }
  used_ = 0;
}

}  // namespace vardeln::console
