#pragma once
// What kwanto-list says on standard error, and how a text from a file or an
// argument goes into it.

#include <string>
#include <string_view>

// A text of a file or an argument in a message: control characters as '?',
// so that nothing in a file can reach the terminal as an escape sequence.
std::string clean(std::string_view text);

// One line on standard error: "kwanto-list: " and the message, cleaned.
void tell(const std::string& message);
