// The printer of printer echo: the system's print queue, reached through the `lp` command
// (found on PATH, started without a shell). Bytes are buffered and piped to it; the job is
// submitted when the queue is closed. A queue that cannot be started or cannot take the
// output throws runtime::Fault 57 ("Device I/O error").
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "console/byte_sink.h"

namespace vardeln::terminal {

using console::ByteSink;

class PrintQueue : public ByteSink {
 public:
  // Starts `command` (default "lp") with its standard input on a pipe from us and its
  // standard output and error on /dev/null. Throws runtime::Fault 57 when it cannot start.
  explicit PrintQueue(const char* command = "lp");
  // Ends the job quietly when Close was not called.
  ~PrintQueue() override;
  PrintQueue(const PrintQueue&) = delete;
  PrintQueue& operator=(const PrintQueue&) = delete;

  void Write(std::string_view bytes) override;
  void Flush() override;
  // Hands the job to the queue and waits for the command; a command that fails is Fault 57.
  void Close();

 private:
  void Finish(bool report);

  int pipe_fd_ = -1;
  pid_t child_ = -1;
  std::string buffer_;
};

}  // namespace vardeln::terminal
