// Where bytes go that are not screen cells: redirected standard output and the printer.
// A sink takes UTF-8 text already converted from code page 437.
#pragma once

#include <string_view>

namespace vardeln::console {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the bytes; may buffer them. A printer that cannot take them throws runtime::Fault.
  virtual void Write(std::string_view bytes) = 0;
  // Hands buffered bytes on.
  virtual void Flush() = 0;
};

// A redirected standard output: a sink that may lose bytes, and says so.
class StreamSink : public ByteSink {
 public:
  // The errno of the first write that failed, 0 while none did. Later bytes are dropped.
  virtual int error() const = 0;
};

}  // namespace vardeln::console
