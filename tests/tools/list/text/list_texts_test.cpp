#include "tools/list/text/list_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const struct {
    const char* utf8;
    Charset charset;
    const char* held;   // the code page 437 form, at full width (10)
    const char* shown;  // what fromListText gives back
    bool exact;
} storeCases[] = {
    {"Daan", Charset::cp437, "Daan      ", "Daan", true},
    {"Daan", Charset::utf8, "Daan      ", "Daan", true},
    {"Zoë", Charset::cp437, "Zo\x89       ", "Zoë", true},
    {"Zoë", Charset::utf8, "Zo\x89       ", "Zoë", true},
    {"Ruşen", Charset::cp437, "Rusen     ", "Rusen", false},
    {"Ruşen", Charset::utf8, "Rusen     ", "Ruşen", true},
    {"Ülkü Çelik", Charset::utf8, "\x9Alk\x81 \x80" "elik", "Ülkü Çelik", true},
    {"5 €", Charset::utf8, "5 EUR     ", "5 €", true},
};

TEST(ListTexts, StoredAsTheListHoldsThemAndShownBack) {
    for (const auto& c : storeCases) {
        SCOPED_TRACE(c.utf8);
        FixedString<10> held;
        SourceText<10> source;
        EXPECT_EQ(c.exact, storeListText(c.utf8, c.charset, held, source));
        EXPECT_EQ(std::string(c.held), std::string(held.view()));
        EXPECT_EQ(c.shown, fromListText(held, source));
        // A text changed since it was stored is shown from what the list holds.
        held.chars[0] = 'X';
        EXPECT_EQ('X', fromListText(held, source)[0]);
    }
    EXPECT_EQ("Rusen Celik", nearestInCp437("Ruşen Celik"));
}

} // namespace
