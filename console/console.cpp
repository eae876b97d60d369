#include "console/console.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "runtime/fault.h"

namespace vardeln::console {
namespace {

constexpr int kZoneWidth = 14;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBellByte = 7;

// Enough blanks for any tab or zone on an 80-column row.
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kScreenWidth);

std::string_view Blanks(int count) {
  return kBlanks.substr(0, static_cast<std::size_t>(count));
}

// Sends code page 437 bytes to a sink as UTF-8, converted a piece at a time on the stack:
// most items are a byte or a few, and a heap string for each would cost more than the rest
// of the item.
void WriteUtf8(ByteSink& sink, std::string_view cp437_bytes) {
  if (cp437_bytes.size() == 1) {
    sink.Write(Cp437ToUtf8(static_cast<std::uint8_t>(cp437_bytes.front())));
    return;
  }
  constexpr std::size_t kPiece = 256;
  std::array<char, kPiece * kMaxUtf8Bytes> utf8;
  while (!cp437_bytes.empty()) {
    const std::string_view piece = cp437_bytes.substr(0, kPiece);
    const char* end = EncodeUtf8(piece, utf8.data());
    sink.Write(std::string_view(utf8.data(), static_cast<std::size_t>(end - utf8.data())));
    cp437_bytes.remove_prefix(piece.size());
  }
}

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) < 32; });
}

}  // namespace

std::string CharacterText(int code) {
  if (code < 0 || code > 255) throw runtime::Fault(runtime::kIllegalFunctionCall);
  return std::string(1, static_cast<char>(code));
}

void Console::RedirectOutput(ByteSink* stream) {
  FlushStream();
  stream_ = stream;
  stream_column_ = 1;
}

void Console::PutChar(std::uint8_t b) {
  if (b == kCarriageReturn) {
    NewLine();
    return;
  }
  if (stream_) {
    StreamGlyph(b);
  } else {
    screen_.PutGlyph(b);
  }
  if (printer_) printer_->Write(Cp437ToUtf8(b));
}

void Console::NewLine() {
  if (stream_) {
    StreamNewLine();
  } else {
    screen_.NewLine();
  }
  if (printer_) printer_->Write("\r\n");
}

void Console::SetPrintPosition(int row, int column) {
  screen_.set_position(row, column);
}

void Console::PrintText(std::string_view text, PrintSeparator separator) {
  WriteItem(text);
  ApplySeparator(separator);
}

void Console::WriteItem(std::string_view item) {
  const int length = static_cast<int>(item.size());
  const int room = kPendingColumn - Column();
  if (length > room && Column() > 1) NewLine();
  // An item that fits on this row and holds no control byte goes in one copy, with the same
  // result as byte by byte.
  const bool fits = length <= kPendingColumn - Column();
  if (fits && length == 0) return;
  if (fits && stream_ && StreamItem(item)) {
    stream_column_ += length;
    if (printer_) WriteUtf8(*printer_, item);
    return;
  }
  if (fits && !stream_ && !HasControlByte(item)) {
    screen_.SetRun(screen_.row(), screen_.column(), Bytes(item), length);
    screen_.set_position(screen_.row(), screen_.column() + length);
    if (printer_) WriteUtf8(*printer_, item);
    return;
  }
  for (const char c : item)
    PutChar(static_cast<std::uint8_t>(c));
}

void Console::ApplySeparator(PrintSeparator separator) {
  switch (separator) {
    case PrintSeparator::Semicolon:
      return;
    case PrintSeparator::LineEnd:
      NewLine();
      return;
    case PrintSeparator::Comma: {
      const int column = Column();
      const int used = column - 1;
      const int n = kZoneWidth - used % kZoneWidth;
      const int room = kPendingColumn - column;
      if (room >= n + kZoneWidth) {
        WriteItem(Blanks(n));
      } else if (column != 1) {
        NewLine();
      }
      return;
    }
  }
}

void Console::TabTo(int column) {
  const int target = column < 1 ? 0 : (column - 1) % kScreenWidth;
  const int used = Column() - 1;
  int spaces = target - used;
  if (target < used) {
    NewLine();
    spaces = target;
  }
  if (spaces > 0) WriteItem(Blanks(spaces));
}

void Console::ClearScreen() {
  for (int row = 1; row <= kTextRows; ++row)
    screen_.FillRow(row, ' ');
  WriteFunctionKeyRow();
  screen_.set_position(1, 1);
}

void Console::SetColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw runtime::Fault(runtime::kIllegalFunctionCall);
  }
  const int attribute = (background % 8) * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0);
  screen_.set_colors(foreground, background, static_cast<std::uint8_t>(attribute));
}

void Console::SetFunctionKeyRow(bool on) {
  function_key_row_ = on;
  WriteFunctionKeyRow();
}

void Console::WriteFunctionKeyRow() {
  screen_.FillRow(kFunctionKeyRow, ' ');
  if (!function_key_row_) return;
  // Keys F1 to F10, eight columns to a key: the numbers stand in columns 1, 9, ..., 73.
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    screen_.SetRun(kFunctionKeyRow, 1 + (key - 1) * 8, Bytes(number),
                   static_cast<int>(number.size()));
  }
}

void Console::WriteStandardOutput(std::uint8_t b) {
  if (b == kBellByte) {
    Bell();
    return;
  }
  if (printer_) {
    if (b == kCarriageReturn || b == kLineFeed) {
      printer_->Write(std::string_view(reinterpret_cast<const char*>(&b), 1));
    } else {
      printer_->Write(Cp437ToUtf8(b));
    }
  }
  if (stream_) {
    if (b == kCarriageReturn) {
      StreamBytes("\r");
      stream_column_ = 1;
    } else if (b == kLineFeed) {
      StreamBytes("\n");
    } else {
      StreamBytes(Cp437ToUtf8(b));
      stream_column_ = std::min(stream_column_ + 1, kPendingColumn);
    }
    return;
  }
  // The screen as a teletype: the line wraps at once after column 80.
  if (b == kCarriageReturn) {
    screen_.set_position(screen_.row(), 1);
    return;
  }
  if (b == kLineFeed) {
    const int column = screen_.column();
    screen_.NewLine();
    screen_.set_position(screen_.row(), column);
    return;
  }
  screen_.PutGlyph(b);
  if (screen_.column() == kPendingColumn) screen_.NewLine();
}

void Console::WriteStandardOutput(std::string_view text) {
  for (const char c : text)
    WriteStandardOutput(static_cast<std::uint8_t>(c));
}

void Console::Bell() {
  if (stream_) {
    StreamBytes("\a");
  } else {
    ++bells_;
  }
}

int Console::TakeBells() {
  return std::exchange(bells_, 0);
}

void Console::StreamGlyph(std::uint8_t b) {
  if (stream_column_ == kPendingColumn) StreamNewLine();
  StreamBytes(Cp437ToUtf8(b));
  ++stream_column_;
}

void Console::StreamText(std::string_view cp437_bytes) {
  if (!stream_) return;
  for (const char c : cp437_bytes)
    StreamGlyph(static_cast<std::uint8_t>(c));
}

void Console::StreamNewLine() {
  if (!stream_) return;
  StreamBytes("\r\n");
  stream_column_ = 1;
}

void Console::PrinterText(std::string_view cp437_bytes) {
  if (!printer_) return;
  WriteUtf8(*printer_, cp437_bytes);
}

void Console::FlushStream() {
  if (stream_ && stream_piece_used_ > 0) {
    stream_->Write(std::string_view(stream_piece_.data(), stream_piece_used_));
  }
  stream_piece_used_ = 0;
}

void Console::StreamBytes(std::string_view utf8) {
  if (utf8.size() > stream_piece_.size() - stream_piece_used_) FlushStream();
  if (utf8.size() > stream_piece_.size()) {
    stream_->Write(utf8);
    return;
  }
  // A line end or a glyph: byte by byte, cheaper here than a library copy.
  char* const to = stream_piece_.data() + stream_piece_used_;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    to[i] = utf8[i];
  stream_piece_used_ += utf8.size();
}

bool Console::StreamItem(std::string_view cp437_bytes) {
  // An item that fits on a row is at most 80 bytes: its UTF-8 always fits in one piece.
  if (kMaxUtf8Bytes * cp437_bytes.size() > stream_piece_.size() - stream_piece_used_) {
    FlushStream();
  }
  char* const start = stream_piece_.data();
  const char* const end = EncodeGlyphsUtf8(cp437_bytes, start + stream_piece_used_);
  if (end == nullptr) return false;
  stream_piece_used_ = static_cast<std::size_t>(end - start);
  return true;
}

}  // namespace vardeln::console
