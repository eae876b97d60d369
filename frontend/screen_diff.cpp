#include "frontend/screen_diff.h"

namespace vardeln::frontend {

void FrontBuffer::Scroll(int count, int rows) {
  const auto first = cells_.begin();
  const auto shift = static_cast<std::ptrdiff_t>(count) * kScreenWidth;
  const auto end = first + static_cast<std::ptrdiff_t>(rows) * kScreenWidth;
  std::move(first + shift, end, first);
  std::fill(end - shift, end, std::nullopt);
}

}  // namespace vardeln::frontend
