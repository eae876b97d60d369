// A byte sink on a file descriptor (redirected standard output): every Write goes to the
// descriptor at once, whole; the console gathers the bytes before (console/stream_output.h),
// so this holds none. With a stop in its WriteWait, a descriptor that takes nothing does not
// hold the run once a break or terminating signal is pending: the bytes it did not take are
// dropped, and the run ends by the stop at its next check.
#pragma once

#include <string_view>

#include "console/byte_sink.h"
#include "posix/system_calls.h"

namespace vardeln::posix {

using console::StreamSink;

class FdSink : public StreamSink {
 public:
  explicit FdSink(int fd, const SystemCalls& calls = PosixSystemCalls(), WriteWait wait = {});
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  void Write(std::string_view bytes) override;
  // Nothing is held here.
  void Flush() override {}

  // True once a write failed (a full disk, a closed pipe). Later bytes are dropped: the run
  // goes on, and the caller decides what the failure means.
  bool failed() const { return failed_; }
  // The errno of the failed write (EPIPE for a closed pipe), 0 while none failed.
  int error() const override { return error_; }

 private:
  int fd_;
  const SystemCalls& calls_;
  WriteWait wait_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace vardeln::posix
