#include "hosts/web/script_streams.h"

#include <array>
#include <cstdint>

#include "hosts/web/js_bridge.h"

namespace vardeln::hosts::web_host {

bool ScriptInput::Read(std::string& out) {
  std::array<std::uint8_t, 4096> buffer{};
  const std::size_t count = ReadInput(buffer.data(), buffer.size());
  out.append(reinterpret_cast<const char*>(buffer.data()), count);
  return count > 0;
}

void ScriptOutput::Flush() {
  if (error_ == 0) error_ = WriteOutput(pending_);
  pending_.clear();
}

}  // namespace vardeln::hosts::web_host
