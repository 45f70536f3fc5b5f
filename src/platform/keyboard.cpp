/*
 * Turns characters, Alt letters and key names into pairs of character code and scan code, from two
 * constant tables. Control codes and Alt letters borrow the scan code of their letter from the
 * table of printable characters, while names are looked up in a table of their own, with
 * Alt+letter worked out on the spot. No state is kept between calls.
 */
#include "platform/keyboard.h"

#include <cstring>

namespace {

// Scan code of the key that types each printable ASCII character (32..126) on
// a US layout, shifted or not.
constexpr std::uint8_t printableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0 .. 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // @ A .. G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // H .. O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // P .. W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C, // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // ` a .. g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // h .. o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // p .. w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,       // x y z { | } ~
};

// Names match exactly, case included. Scan codes run on from F1 to F10 but jump to 0x85 at F11, so
// they cannot be computed from the key's number.
constexpr struct {
    const char* name;
    HostKey key;
} namedKeys[] = {
    {"Enter", {13, scan::enter}},   {"Esc", {27, scan::escape}},
    {"BS", {8, scan::backspace}},   {"Tab", {9, scan::tab}},
    {"Up", {0, scan::up}},          {"Down", {0, scan::down}},
    {"Left", {0, scan::left}},      {"Right", {0, scan::right}},
    {"PgUp", {0, scan::pageUp}},    {"PgDn", {0, scan::pageDown}},
    {"Home", {0, scan::home}},      {"End", {0, scan::end}},
    {"Ins", {0, scan::insert}},     {"Del", {0, scan::del}},
    {"F1", {0, 0x3B}},  {"F2", {0, 0x3C}},  {"F3", {0, 0x3D}},  {"F4", {0, 0x3E}},
    {"F5", {0, 0x3F}},  {"F6", {0, 0x40}},  {"F7", {0, 0x41}},  {"F8", {0, 0x42}},
    {"F9", {0, 0x43}},  {"F10", {0, 0x44}}, {"F11", {0, scan::f11}}, {"F12", {0, scan::f12}},
};

} // namespace

HostKey keyForChar(std::uint8_t c) {
    if (c >= 32 && c <= 126) return {c, printableScan[c - 32]};
    if (c == 13) return {13, scan::enter};
    if (c == 27) return {27, scan::escape};
    if (c == 8 || c == 127) return {c, scan::backspace};
    if (c == 9) return {9, scan::tab};
    // Codes 8, 9 and 13 also lie in this range and must be answered before it. Ctrl+C is 3: 97 + 3
    // - 1 - 32 = 67, the entry of 'c', 0x2E.
    if (c >= 1 && c <= 26) return {c, printableScan['a' + c - 1 - 32]};
    return {c, 0};
}

HostKey altKeyFor(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return {0, 0};
    // The capital's entry serves, as both cases share a key: 'M' is 77 - 32 = 45, giving 0x32.
    return {0, printableScan[letter - 32]};
}

HostKey keyByName(std::string_view name) {
    for (const auto& k : namedKeys)
        if (name == k.name) return k.key;
    // The length test comes first, so name[4] exists. "Alt+m" works too, since altKeyFor folds the
    // case; "Alt+1" gives {0, 0}.
    if (name.size() == 5 && name.substr(0, 4) == "Alt+") return altKeyFor(name[4]);
    return {0, 0};
}
