#pragma once
// What kwanto-list says on standard error, and how a text from a file or an
// argument goes into it.

#include <string>
#include <string_view>

// A text (UTF-8) of a file or an argument as the terminal is to show it
// (tools/list/text/terminal_text.h): control and bidi characters replaced, in the
// locale's character set, so that nothing in a file can reach the terminal as
// an escape sequence or as bytes of another character set.
std::string clean(std::string_view text);

// One line on standard error: "kwanto-list: " and the message, cleaned.
void tell(const std::string& message);
