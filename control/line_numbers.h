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

  // Adds the group that starts at location. Entries may come in any order. Throws
  // std::length_error when the table is full.
  void Add(std::uint32_t location, std::uint16_t line);

  // The line number of the entry with the greatest location strictly below location; of two
  // entries at that location, the greater line number. 0 when no entry lies below location
  // (an entry at location 0 is therefore never found).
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
