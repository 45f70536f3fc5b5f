#include "tools/list/text/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const struct {
    const char* text;    // UTF-8, or bytes that are not
    const char* charset; // the terminal's
    const char* shown;
} sanitiseCases[] = {
    {"Zoë Yılmaz", "UTF-8", "Zoë Yılmaz"},                    // letters stay
    {"a\x1b[31mb", "UTF-8", "a\uFFFD[31mb"},                   // C0: an escape
    {"a\x7f" "b\tc\n", "UTF-8", "a\uFFFDb\uFFFDc\uFFFD"},     // DEL, tab, line end
    {"a\u009B" "31m", "UTF-8", "a\uFFFD" "31m"},              // C1: CSI
    {"\u202Eabc\u202C \u2066x\u2069", "UTF-8", "\uFFFDabc\uFFFD \uFFFDx\uFFFD"}, // bidi
    {"\u200B\u0301", "UTF-8", "\u200B\u0301"},                // invisible, not a control
    {"Zo\x89", "UTF-8", "Zo\uFFFD"},                          // a byte that is no UTF-8
    {"Zoë", "ISO-8859-1", "Zo\xEB"},                          // the locale's own bytes
    {"Ruşen\u009B", "ISO-8859-1", "Rusen?"},                  // nearest letter; control
    {"Zoë\u202E", "ANSI_X3.4-1968", "Zoe?"},                  // C locale: ASCII only
    {"5 €", "ANSI_X3.4-1968", "5 EUR"},
    {"plain", "ISO-8859-1", "plain"},
};

TEST(TerminalText, ControlsReplacedAndTheLocalesCharacterSet) {
    for (const auto& c : sanitiseCases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.charset);
        EXPECT_EQ(c.shown, terminalText(c.text, c.charset));
    }
}

TEST(TerminalText, ReplacedTextIsStable) {
    // What check quotes in UTF-8 goes through again on its way out.
    std::string once = terminalText("a\u009Bb\x01", "UTF-8");
    EXPECT_EQ(once, terminalText(once, "UTF-8"));
    EXPECT_EQ("a?b?", terminalText(once, "ISO-8859-1"));
}

} // namespace
