#include "control/line_numbers.h"

#include <stdexcept>

namespace vardeln::control {

void LineNumberTable::Add(std::uint32_t location, std::uint16_t line) {
  if (size_ == kCapacity) throw std::length_error("line-number table is full");
  entries_[size_++] = {location, line};
}

std::uint16_t LineNumberTable::LineAt(std::uint32_t location) const {
  const Entry* best = nullptr;
  for (std::size_t i = 0; i < size_; ++i) {
    const Entry& entry = entries_[i];
    if (entry.location >= location) continue;
    if (best == nullptr || entry.location > best->location ||
        (entry.location == best->location && entry.line > best->line)) {
      best = &entry;
    }
  }
  return best == nullptr ? 0 : best->line;
}

}  // namespace vardeln::control
