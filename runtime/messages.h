// The run-time message table: the texts of the error numbers this program can reach.
#pragma once

#include <string_view>

namespace vardeln::runtime {

// The text of an error number: MessageText(11) is "Division by zero". A number without a
// text in the table gives "Unprintable error".
std::string_view MessageText(int number);

}  // namespace vardeln::runtime
