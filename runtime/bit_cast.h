// The bits of one value read as another type of the same size, as std::bit_cast does; the
// compiler's own builtin, so that a standard library without std::bit_cast builds it too.
#pragma once

#include <type_traits>

namespace vardeln::runtime {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace vardeln::runtime
