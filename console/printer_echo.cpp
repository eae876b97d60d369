#include "console/printer_echo.h"

#include <array>

namespace vardeln::console {

void PrinterEcho::StandardOutput(std::uint8_t b) {
  if (!printer_) return;
  if (b == '\r' || b == '\n') {
    printer_->Write(std::string_view(reinterpret_cast<const char*>(&b), 1));
    return;
  }
  printer_->Write(Cp437ToUtf8(b));
}

void PrinterEcho::Send(std::string_view cp437_bytes) {
  // A piece at a time on the stack: an item is a row at most, an accepted line 255 bytes.
  constexpr std::size_t kPiece = 256;
  std::array<char, kPiece * kMaxUtf8Bytes + kEncodeSlack> utf8;
  while (!cp437_bytes.empty()) {
    const std::string_view piece = cp437_bytes.substr(0, kPiece);
    const char* end = EncodeGlyphs(piece, utf8.data());
    printer_->Write(std::string_view(utf8.data(), static_cast<std::size_t>(end - utf8.data())));
    cp437_bytes.remove_prefix(piece.size());
  }
}

}  // namespace vardeln::console
