#pragma once
// How kwanto-printer fails: one line on standard error, then exit status 2.

#include <string>

// Control characters (from an argument quoted in the message) are shown as
// '?', so that a stray escape sequence cannot reach the terminal.
[[noreturn]] void fail(const std::string& message);
