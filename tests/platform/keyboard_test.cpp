/*
 * Checks three lookups that yield a HostKey, a pair of character code and PC scan code: from a
 * character, from a letter held with Alt, and from a key's name. Each test walks a table and
 * compares both halves through expectKey, with the input as the trace. Two zeros are the expected
 * answer for input that no key stands for.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

struct KeyCase {
    int from;
    HostKey key;
};

// Both checks are non-fatal, so a wrong code and a wrong scan code are reported together and the
// table goes on.
void expectKey(HostKey expected, HostKey actual) {
    EXPECT_EQ(expected.ascii, actual.ascii);
    EXPECT_EQ(expected.scan, actual.scan);
}

// The scan code belongs to the key, not the character: '1' and '!' both give 0x02. Control code 26
// shares 0x2C with 'z', but 8, 9 and 13 give the keys Backspace, Tab and Enter.
TEST(KeyForChar, CodeAndScanCodeOfTheKeyThatTypesIt) {
    const KeyCase cases[] = {
        {'a', {'a', 0x1E}}, {'A', {'A', 0x1E}}, {'m', {'m', 0x32}}, {'z', {'z', 0x2C}},
        {'1', {'1', 0x02}}, {'!', {'!', 0x02}}, {'0', {'0', 0x0B}}, {' ', {' ', 0x39}},
        {',', {',', 0x33}}, {'.', {'.', 0x34}}, {'~', {'~', 0x29}}, {'/', {'/', 0x35}},
        {13, {13, 0x1C}},   {27, {27, 0x01}},   {8, {8, 0x0E}},    {9, {9, 0x0F}},
        {127, {127, 0x0E}},                                      // Ctrl+Backspace
        {1, {1, 0x1E}},     {3, {3, 0x2E}}, {26, {26, 0x2C}}, // Ctrl+A, Ctrl+C, Ctrl+Z
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        expectKey(c.key, keyForChar(static_cast<std::uint8_t>(c.from)));
    }
}

// '@' stands just before 'A', '[' just after 'Z' and '{' just after 'z', so a range that is off by
// one shows here.
TEST(AltKeyFor, LettersOnlyEitherCase) {
    const KeyCase cases[] = {
        {'m', {0, 0x32}}, {'M', {0, 0x32}}, {'a', {0, 0x1E}}, {'Z', {0, 0x2C}},
        {'1', {0, 0}},    {'@', {0, 0}},    {'[', {0, 0}},    {'{', {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        expectKey(c.key, altKeyFor(static_cast<char>(c.from)));
    }
}

// Key names must match in case, but the single letter after "Alt+" may have either.
TEST(KeyByName, NamedKeysAndAltLetters) {
    const struct {
        std::string_view name;
        HostKey key;
    } cases[] = {
        {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}}, {"BS", {8, 0x0E}},  {"Tab", {9, 0x0F}},
        {"Up", {0, 0x48}},     {"Down", {0, 0x50}}, {"Left", {0, 0x4B}}, {"Right", {0, 0x4D}},
        {"PgUp", {0, 0x49}},   {"PgDn", {0, 0x51}}, {"Home", {0, 0x47}}, {"End", {0, 0x4F}},
        {"Ins", {0, 0x52}},    {"Del", {0, 0x53}},  {"F1", {0, 0x3B}},   {"F7", {0, 0x41}},
        {"F10", {0, 0x44}},    {"F11", {0, 0x85}},  {"F12", {0, 0x86}},  {"Alt+M", {0, 0x32}},
        {"Alt+m", {0, 0x32}},  {"Alt+A", {0, 0x1E}},
        {"Alt+1", {0, 0}},     {"Alt+", {0, 0}},    {"Alt+MM", {0, 0}},  {"F13", {0, 0}},
        {"enter", {0, 0}},     {"", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectKey(c.key, keyByName(c.name));
    }
}

} // namespace
