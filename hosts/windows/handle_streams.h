// Redirected standard input and output on Windows: a file or a pipe, read and written through
// its handle with ReadFile and WriteFile, so no byte is translated (no CR LF, no Ctrl+Z end).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "frontend/input_channel.h"

namespace vardeln::windows {

// Standard input. A wait reads, up to kChunkBytes at a time: a pipe's writer can keep it
// waiting, until a control event cancels the read (CancelSynchronousIo), which wakes the run.
class HandleInputChannel : public frontend::InputChannel {
 public:
  // As much as the Unix program reads at a time.
  static constexpr DWORD kChunkBytes = 64 * 1024;

  explicit HandleInputChannel(HANDLE handle);

  // False when the next wait returns at once: bytes are pending, the input has ended, it is a
  // file (a read of which never waits for a writer), or a pipe with bytes waiting in it.
  bool MayBlock() const;
  Ready Wait(frontend::Deadline deadline) override;
  bool Read(std::string& out) override;
  // An errno value (EIO) once a read failed.
  int error() const override { return error_; }
  void Discard() override {}

  // The Windows error of the failed read, 0 while none failed.
  DWORD system_error() const { return system_error_; }

 private:
  HANDLE handle_;
  DWORD type_;  // GetFileType's
  std::string pending_;
  bool ended_ = false;
  int error_ = 0;
  DWORD system_error_ = 0;
};

// Standard output: every Write goes to the handle at once, whole (the console gathers the
// bytes before). A failed write is kept and later bytes are dropped; a write that a control
// event cancelled drops its bytes without failing.
class HandleSink : public console::StreamSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle) {}
  HandleSink(const HandleSink&) = delete;
  HandleSink& operator=(const HandleSink&) = delete;

  void Write(std::string_view bytes) override;
  void Flush() override {}

  bool failed() const { return error_ != 0; }
  // The Windows error code of the failed write (ERROR_NO_DATA for a closed pipe), 0 while
  // none did.
  int error() const override { return static_cast<int>(error_); }

 private:
  HANDLE handle_;
  DWORD error_ = 0;
};

}  // namespace vardeln::windows
