#include "hosts/windows/handle_streams.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "hosts/windows/control_handler.h"

namespace vardeln::windows {

HandleInputChannel::HandleInputChannel(HANDLE handle)
    : handle_(handle), type_(::GetFileType(handle)) {}

bool HandleInputChannel::MayBlock() const {
  if (!pending_.empty() || ended_ || type_ == FILE_TYPE_DISK) return false;
  if (type_ != FILE_TYPE_PIPE) return true;
  DWORD waiting = 0;
  // A pipe whose writer has gone fails here, and its read then returns at once; any other
  // failure may wait.
  if (::PeekNamedPipe(handle_, nullptr, 0, nullptr, &waiting, nullptr) == 0)
    return ::GetLastError() != ERROR_BROKEN_PIPE;
  return waiting == 0;
}

frontend::InputChannel::Ready HandleInputChannel::Wait(frontend::Deadline /*deadline*/) {
  if (!pending_.empty() || ended_) return Ready::kInput;
  pending_.resize(kChunkBytes);
  DWORD got = 0;
  BOOL read = FALSE;
  {
    const CancellableCall cancellable;
    read = ::ReadFile(handle_, pending_.data(), kChunkBytes, &got, nullptr);
  }
  pending_.resize(read != 0 ? got : 0);
  if (read != 0) {
    if (got == 0) ended_ = true;
    return Ready::kInput;
  }
  const DWORD failure = ::GetLastError();
  if (failure == ERROR_OPERATION_ABORTED) return Ready::kWake;
  // The writer of a pipe closed its end: the end of the input.
  if (failure != ERROR_BROKEN_PIPE && failure != ERROR_HANDLE_EOF) {
    system_error_ = failure;
    error_ = EIO;
  }
  ended_ = true;
  return Ready::kInput;
}

bool HandleInputChannel::Read(std::string& out) {
  out += pending_;
  const bool more = !pending_.empty() || !ended_;
  pending_.clear();
  return more;
}

void HandleSink::Write(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const auto part = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max() / 2));
    DWORD written = 0;
    BOOL wrote = FALSE;
    {
      const CancellableCall cancellable;
      wrote = ::WriteFile(handle_, bytes.data(), part, &written, nullptr);
    }
    if (wrote == 0) {
      // A write that gave way to a control event is no failure of the output: the run ends
      // or breaks at its next check, and these bytes are dropped.
      if (::GetLastError() == ERROR_OPERATION_ABORTED) return;
      error_ = ::GetLastError();
      if (error_ == 0) error_ = ERROR_WRITE_FAULT;
      return;
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace vardeln::windows
