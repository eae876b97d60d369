// Standard input and output of a scripted run under node, through the entry point's
// synchronous reads and writes: both streams are redirected, as for the native program with
// `< entries > results`.
#pragma once

#include <string>

#include "console/byte_sink.h"
#include "frontend/input_channel.h"

namespace vardeln::hosts::web_host {

// Standard input: a read blocks until bytes come or the input ends.
class ScriptInput : public frontend::InputChannel {
 public:
  Ready Wait(frontend::Deadline /*deadline*/) override { return Ready::kInput; }
  bool Read(std::string& out) override;
  void Discard() override {}
};

// Standard output, gathered and written at every flush; the first failed write is kept.
class ScriptOutput : public console::StreamSink {
 public:
  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override;
  int error() const override { return error_; }

 private:
  std::string pending_;
  int error_ = 0;
};

}  // namespace vardeln::hosts::web_host
