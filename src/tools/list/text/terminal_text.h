#pragma once
// The one way a text reaches the terminal from kwanto-list: what `show` and
// `check` print and every message on standard error. A list or a roster may
// hold anything, so a text is made harmless and readable on the way out:
// control characters (C0, DEL, C1) and the Unicode bidi controls
// (U+202A-U+202E, U+2066-U+2069), which could move the cursor, recolour the
// terminal or turn a line around, become U+FFFD in a UTF-8 locale and '?' in
// any other; a byte that is no UTF-8 becomes the same. The text then goes out
// in the locale's character set (nl_langinfo(CODESET)), each character that
// set lacks as its nearest form or '?', never as raw bytes of another set.
// The texts in the list stay as they are in the file.

#include <string>
#include <string_view>

// The character set that the locale's terminal takes, as iconv names it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968").
std::string terminalCharset();

// A UTF-8 text as the terminal in `charset` is to show it.
std::string terminalText(std::string_view utf8, std::string_view charset);

// The same in the locale's character set.
std::string terminalText(std::string_view utf8);
