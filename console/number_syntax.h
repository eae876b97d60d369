// The number syntax of a number entry: one typed line becomes a single or is refused.
//
// The line is code page 437 bytes with typed tabs already turned into blanks; only the space
// byte is a blank. Letters count in either case. Nothing is allocated.
//
// Accepted (line -> value):
//   "125"  "  125  "  "1 2 5"            -> 125   blanks inside a decimal number are ignored
//   "-3.5"  "+.5"  "5."  "- 5"           -> -3.5, 0.5, 5, -5
//   "1.5E3"  "1.5e3"  "1.5 E 3"  "2D2"   -> 1500, 1500, 1500, 200   (E or D, then the power)
//   "1E"  "E5"  "-"  "."  ""             -> 1, 0, 0, 0, 0   no digit in the mantissa is 0
//   "-0"  "0E99999"                      -> +0              a zero mantissa is always +0
//   "12%"  "12&"  "2.5!"  "2.5#"         -> 12, 12, 2.5, 2.5   type characters
//   "0.1"  "123456789"                   -> the nearest single
//   "1E-50"  "1E-40"                     -> 0, a subnormal: too small is silent
//   "&HFF"  "&hff"  "&O17"  "&17"  "&"   -> 255, 255, 15, 15, 0
//   "&HFFFF"  "&H8000"  "&H10000"        -> -1, -32768, 65536
//   "&HFFFF&"  "&HFFFFFFFF"  "&H-1"      -> 65535, -1, -1
// Refused, "Redo from start" (kRefused):
//   "1,2"  "12abc"  "abc"  "1-2"  "$5"  "5$"  "&H1G"  "1.2.3"  "&H 5"  "1E5E"  "12%%"
// Refused, "Overflow" (kOverflow): "3.5E38"  "-1E39"  "1E400"
// Refused, "Type mismatch" (kTypeMismatch):
//   "12.5%"  "40000%"  "1E2%"  "%"  "3000000000&"  "&HFFFF%"  "&H%"
//
// Radix form: "&" then "H"/"h" (hexadecimal) or "O"/"o" (octal), or any other byte, which
// selects octal and is left in place. Then, with no blank in between, an optional sign and
// the digits. The digits build an unsigned 32-bit N, R = N or, after "-", 2^32 - N. Without
// the "&" type character a value R below 2^16 (and R = 0 or no "-") is read as a signed
// 16-bit integer, any other R as a signed 32-bit integer.
// Digits beyond 32 bits: the scan stops right after the digit that overflows (so "&H123456789"
// is accepted, "&H1234567890" is refused); the value is then the digits read so far modulo
// 2^32, taken by the rule above. Such a number spells a whole number beyond 32 bits, so
// "%" and "&" after it are a type mismatch.
//
// Decimal form: sign, mantissa (digits and at most one point), exponent ("E" or "D", sign,
// digits; its magnitude stops growing at 32767). The first 18 significant digits count; later
// ones are dropped without rounding (one before the point still multiplies by ten). The
// 18-digit integer is scaled by its power of ten (limited to -346..314) in the 64-bit-
// significand format, rounded to double and then to single. At or above the largest double,
// or beyond the largest single after rounding: kOverflow.
//
// Type characters, right after the number (after blanks in the decimal form): "!" and "#" do
// nothing; "%" and "&" need at least one digit, no point, no exponent, and a whole number with
// its sign (-N after "-" in the radix form) within -32768..32767 or -2^31..2^31-1.
// Then only blanks may follow.
//
// The checks come in that order: an overflowing value is kOverflow whatever follows it, a
// type mismatch is reported before text left after the number.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/extended.h"

namespace vardeln::console {

enum class NumberStatus : std::uint8_t {
  kAccepted,
  kRefused,       // "Redo from start"
  kOverflow,      // "Overflow", then "Redo from start"
  kTypeMismatch,  // "Type mismatch", then "Redo from start"
};

struct NumberResult {
  NumberStatus status;
  runtime::Single value;  // the accepted value; +0 when refused
};

NumberResult ParseNumber(std::string_view line);

}  // namespace vardeln::console
