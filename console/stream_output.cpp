/*
 * Gathers encoded bytes in one buffer and passes them on when it runs short of room, on Flush or
 * on a change of stream. Writes at at_ rely on the kReserve bytes behind limit_, so room is
 * checked before encoding.
 */
#include "console/stream_output.h"

#include <algorithm>

namespace vardeln::console {

void StreamOutput::set_stream(ByteSink* stream) {
  Flush();
  stream_ = stream;
  column_ = 1;
  if (stream_ && buffer_.empty()) {
    buffer_.resize(kBufferBytes);
    at_ = buffer_.data();
    limit_ = buffer_.data() + buffer_.size() - kReserve;
  }
}

void StreamOutput::Flush() {
  if (buffer_.empty()) return;
  const std::size_t used = static_cast<std::size_t>(at_ - buffer_.data());
  // With no stream the gathered bytes are dropped, since at_ rewinds either way.
  if (stream_ && used > 0) stream_->Write(std::string_view(buffer_.data(), used));
  at_ = buffer_.data();
}

void StreamOutput::Bell() {
  MakeRoom();
  *at_++ = static_cast<char>(kBellByte);
}

std::string_view StreamOutput::GlyphRow(std::uint8_t b) {
  // Size 0 marks a row not yet made; glyph 0 would otherwise match the initial value.
  if (glyph_row_size_ == 0 || glyph_row_glyph_ != b) {
    char* out = glyph_row_.data();
    for (int i = 0; i < kScreenWidth; ++i)
      out = EncodeGlyph(b, out);
    glyph_row_size_ = static_cast<std::size_t>(out - glyph_row_.data());
    glyph_row_glyph_ = b;
  }
  return {glyph_row_.data(), glyph_row_size_};
}

void StreamOutput::Teletype(std::uint8_t b) {
  MakeRoom();
  if (b == '\r' || b == '\n') {
    *at_++ = static_cast<char>(b);
    if (b == '\r') column_ = 1;
    return;
  }
  at_ = EncodeGlyph(b, at_);
  column_ = std::min(column_ + 1, kPendingColumn);
}

void StreamOutput::Retype(std::string_view line) {
  MakeRoom();
  // A line too long for the row goes through Glyph, which breaks it after column 80.
  if (PutItem(line, false)) return;
  for (const char c : line)
    Glyph(static_cast<std::uint8_t>(c));
}

}  // namespace vardeln::console
