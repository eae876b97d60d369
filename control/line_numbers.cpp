#include "control/line_numbers.h"

#include <stdexcept>

namespace vardeln::control {

void LineNumberTable::Add(std::uint32_t location, std::uint16_t line) {
  if (size_ == kCapacity) throw std::length_error("line-number table is full");
  if (size_ != 0 && location <= entries_[size_ - 1].location)
    throw std::invalid_argument("line-number table entries must rise in location");
  entries_[size_++] = {location, line};
}

std::uint16_t LineNumberTable::LineAt(std::uint32_t location) const {
  for (std::size_t i = size_; i > 0; --i) {
    if (entries_[i - 1].location < location) return entries_[i - 1].line;
  }
  return 0;
}

}  // namespace vardeln::control
