// A redirected standard output as the console's output: the glyphs as UTF-8, a line end as
// CR LF, its own column for the fit, zone and tab rules (a glyph after column 80 first ends
// the line), the bell as byte 7. The bytes gather in the one buffer of the output and go on
// to the stream when it is nearly full and on Flush.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/byte_sink.h"
#include "console/print_rules.h"

namespace vardeln::console {

class StreamOutput final : public PrintRules<StreamOutput> {
 public:
  // As much as cat copies at a time: the kernel's cost of a write is then the same.
  static constexpr std::size_t kBufferBytes = 128 * 1024;

  explicit StreamOutput(PrinterEcho& echo) : PrintRules(echo) {}

  // The stream to write on, from column 1 (null: none). What is gathered goes to the stream
  // it was written for first.
  void set_stream(ByteSink* stream);
  // Hands what is gathered on to the stream.
  void Flush();

  int row() const override { return 1; }
  int column() const override { return column_; }
  void Bell() override;

 private:
  friend class PrintRules<StreamOutput>;

  // The most any one write below adds: a row of three-byte glyphs with the slack of the
  // encoder, and a line end.
  static constexpr std::size_t kReserve = kScreenWidth * kMaxUtf8Bytes + 2 * kEncodeSlack;

  void MakeRoom() {
    if (at_ > limit_) Flush();
  }
  bool PutItem(std::string_view item, bool line_end) {
    if (at_ > limit_ || static_cast<int>(item.size()) > kPendingColumn - column_) return false;
    char* const end = EncodeGlyphs(item, at_);
    if (end == nullptr) return false;
    at_ = end;
    column_ += static_cast<int>(item.size());
    if (line_end) PutLineEnd();
    return true;
  }
  bool PutOneGlyph(std::string_view item, bool line_end) {
    if (item.size() != 1 || at_ > limit_ || column_ == kPendingColumn) return false;
    const auto b = static_cast<std::uint8_t>(item.front());
    if (b == kCarriageReturnByte) return false;
    at_ = EncodeGlyph(b, at_);
    ++column_;
    if (line_end) PutLineEnd();
    return true;
  }
  bool PutRun(std::uint8_t b, int n) {
    if (at_ > limit_) return false;
    const std::string_view row = GlyphRow(b);
    const std::size_t bytes = row.size() / kScreenWidth * static_cast<std::size_t>(n);
    std::memcpy(at_, row.data(), bytes);
    at_ += bytes;
    column_ += n;
    return true;
  }
  bool PutBlanks(int n) {
    if (at_ > limit_) return false;
    std::memcpy(at_, kBlankRow.data(), kBlankRow.size());
    at_ += n;
    column_ += n;
    return true;
  }
  void Glyph(std::uint8_t b) {
    MakeRoom();
    if (column_ == kPendingColumn) PutLineEnd();
    at_ = EncodeGlyph(b, at_);
    ++column_;
  }
  void LineEnd() {
    MakeRoom();
    PutLineEnd();
  }
  void PutLineEnd() {
    at_[0] = '\r';
    at_[1] = '\n';
    at_ += 2;
    column_ = 1;
  }
  // The UTF-8 of a row of 80 glyphs b, made when b differs from the last row's glyph.
  std::string_view GlyphRow(std::uint8_t b);
  // As it stands; the column follows the glyphs up to 81 and goes back to 1 at CR.
  void Teletype(std::uint8_t b);
  void Retype(std::string_view line);

  std::array<char, kScreenWidth * kMaxUtf8Bytes + kEncodeSlack> glyph_row_{};
  std::size_t glyph_row_size_ = 0;
  std::uint8_t glyph_row_glyph_ = 0;
  ByteSink* stream_ = nullptr;
  std::vector<char> buffer_;
  // The next byte's place, and the place after which MakeRoom flushes.
  char* at_ = nullptr;
  char* limit_ = nullptr;
  int column_ = 1;
};

}  // namespace vardeln::console
