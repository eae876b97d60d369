#include "frontend/script_host.h"

#include "runtime/fault.h"

namespace vardeln::frontend {

void SendStreamOn(console::Console& console, console::StreamSink& output) {
  console.FlushStream();
  output.Flush();
  CheckStream(output);
}

void CheckStream(const console::StreamSink& output) {
  if (output.error() != 0) throw runtime::OutputLost(output.error());
}

void ScriptHost::CheckBreak() {
  CheckStream(output_);
  if (run_) run_->CheckBreak();
}

}  // namespace vardeln::frontend
