#include "console/console.h"

#include <algorithm>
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
  if (length <= kPendingColumn - Column() && !HasControlByte(item)) {
    // The whole item fits on this row and holds no control byte: one copy, same result.
    if (length == 0) return;
    if (stream_) {
      std::string utf8;
      AppendUtf8(utf8, item);
      stream_->Write(utf8);
      stream_column_ += length;
    } else {
      screen_.SetRun(screen_.row(), screen_.column(), Bytes(item), length);
      screen_.set_position(screen_.row(), screen_.column() + length);
    }
    if (printer_) {
      std::string utf8;
      AppendUtf8(utf8, item);
      printer_->Write(utf8);
    }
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
        WriteItem(std::string(static_cast<std::size_t>(n), ' '));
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
  if (spaces > 0) WriteItem(std::string(static_cast<std::size_t>(spaces), ' '));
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
      stream_->Write("\r");
      stream_column_ = 1;
    } else if (b == kLineFeed) {
      stream_->Write("\n");
    } else {
      stream_->Write(Cp437ToUtf8(b));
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
    stream_->Write("\a");
  } else {
    ++bells_;
  }
}

int Console::TakeBells() {
  return std::exchange(bells_, 0);
}

void Console::StreamGlyph(std::uint8_t b) {
  if (stream_column_ == kPendingColumn) StreamNewLine();
  stream_->Write(Cp437ToUtf8(b));
  ++stream_column_;
}

void Console::StreamText(std::string_view cp437_bytes) {
  if (!stream_) return;
  for (const char c : cp437_bytes)
    StreamGlyph(static_cast<std::uint8_t>(c));
}

void Console::StreamNewLine() {
  if (!stream_) return;
  stream_->Write("\r\n");
  stream_column_ = 1;
}

void Console::PrinterText(std::string_view cp437_bytes) {
  if (!printer_) return;
  std::string utf8;
  AppendUtf8(utf8, cp437_bytes);
  printer_->Write(utf8);
}

}  // namespace vardeln::console
