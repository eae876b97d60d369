// The line-number table: where each statement group of the main sequence starts in the code,
// and its line number, so that a fault's location names the group it lies in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vardeln::control {

class LineNumberTable {
 public:
  // One entry per statement group of the main sequence.
  static constexpr std::size_t kCapacity = 29;

  // Adds the group that starts at location, which lies above every location added before.
  // Throws std::length_error when the table is full, std::invalid_argument for a location
  // that is not above the last one.
  void Add(std::uint32_t location, std::uint16_t line);

  // The line number of the entry with the greatest location strictly below location; 0 when
  // no entry lies below it.
  std::uint16_t LineAt(std::uint32_t location) const;

  std::size_t size() const { return size_; }

 private:
  struct Entry {
    std::uint32_t location;
    std::uint16_t line;
  };
  std::array<Entry, kCapacity> entries_{};
  std::size_t size_ = 0;
};

}  // namespace vardeln::control
