// The text syntax of a text entry: one typed line becomes a text or is refused.
//
// The line is code page 437 bytes with typed tabs already turned into blanks; only the space
// byte is a blank. Case and every other byte stay as typed.
//
// Accepted (line -> text):
//   ""  "   "                  -> ""          an empty line is the empty text
//   "  hello  "                -> "hello"     blanks around an unquoted text are dropped
//   "say \"hi\""               -> "say \"hi\""  a quote after the first byte is ordinary
//   "\"a, b \"  "              -> "a, b "     quoted: up to the next quote, commas included
//   "\"open, end"              -> "open, end" no closing quote: to the end of the line
// Refused, "Redo from start" (nullopt):
//   "yes, no"  ","              a comma in an unquoted text starts a second item
//   "\"a\"b"  "\"a\" ,"         after the closing quote only blanks may follow
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardeln::console {

std::optional<std::string> ParseText(std::string_view line);

}  // namespace vardeln::console
