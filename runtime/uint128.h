// The 128-bit unsigned integer the number format computes its products and quotients in.
//
// GCC and Clang provide it on every 64-bit target (__extension__ keeps -Wpedantic quiet about
// a type the language standard does not name); on 32-bit targets it is PortableUint128, which
// gives the same integers. VARDELN_PORTABLE_UINT128 chooses the portable type everywhere.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/portable_uint128.h"

namespace vardeln::runtime {

#if defined(__SIZEOF_INT128__) && !defined(VARDELN_PORTABLE_UINT128)
#define VARDELN_NATIVE_UINT128 1
__extension__ typedef unsigned __int128 Uint128;
#else
using Uint128 = PortableUint128;
#endif

inline constexpr Uint128 Make128(std::uint64_t high, std::uint64_t low) {
  return (static_cast<Uint128>(high) << 64) | low;
}

inline constexpr std::uint64_t High64(Uint128 x) {
  return static_cast<std::uint64_t>(x >> 64);
}

inline constexpr std::uint64_t Low64(Uint128 x) {
  return static_cast<std::uint64_t>(x);
}

// Leading zero bits of x; 128 for 0.
inline constexpr int CountLeadingZeros(Uint128 x) {
  const std::uint64_t high = High64(x);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(Low64(x));
}

inline constexpr Uint128 Multiply64(std::uint64_t a, std::uint64_t b) {
  return static_cast<Uint128>(a) * b;
}

// floor(n / d) for a quotient below 2^64 (the high half of n below d), and the remainder.
// On x86-64 one divide instruction does exactly this; elsewhere the 128-bit division of the
// compiler or of PortableUint128. The results are the same integers either way.
struct Division64 {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

inline Division64 DivideBelow(Uint128 n, std::uint64_t d) {
#if defined(__x86_64__) && defined(VARDELN_NATIVE_UINT128)
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(Low64(n)), "d"(High64(n)), "rm"(d));
  return {quotient, remainder};
#else
  const auto quotient = static_cast<std::uint64_t>(n / d);
  return {quotient, Low64(n - static_cast<Uint128>(quotient) * d)};
#endif
}

}  // namespace vardeln::runtime
