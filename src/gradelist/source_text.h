#pragma once
// What a text of a UTF-8 list was in its file, kept beside its code page 437
// form in the list.
//
// The list holds every text in code page 437 at its full width, so that the
// screens and the report line up as they always have. A UTF-8 list may hold
// letters that code page 437 lacks (ş, ł): the screen shows the nearest
// letter, and the file and a UTF-8 report must still get the letter itself.
// So each text keeps the bytes it was read from, and the form the load made
// of them. A text that still has that form is written as it was read; one
// that the teacher changed is written from its code page 437 form.
//
// Only texts with characters beyond ASCII keep their bytes: an ASCII text is
// the same in both character sets.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gradelist/fixed_string.h"

// The bytes of a text of N characters: up to four bytes each in UTF-8.
template <std::size_t N> struct SourceText {
    static_assert(4 * N <= 255, "the size is held in one byte");
    std::uint8_t size = 0;   // bytes in `bytes`; 0: nothing kept
    std::uint8_t covers = 0; // leading characters of `shown` that came from the bytes
    char bytes[4 * N] = {};
    FixedString<N> shown; // the text as the load stored it, padding included

    std::string_view view() const { return {bytes, size}; }
};

// What the writers need of a text's source, whatever its width.
struct SourceView {
    std::string_view bytes; // empty: nothing kept
    std::uint8_t covers;
    std::string_view shown;
};

template <std::size_t N> SourceView sourceView(const SourceText<N>& s) {
    return {s.view(), s.covers, s.shown.view()};
}

// The text is as the load made it from the bytes, so the bytes stand for it.
inline bool standsFor(const SourceView& source, std::string_view text) {
    return !source.bytes.empty() && source.shown == text;
}

// Characters from..from+count-1 (counted from 0) of a text to the open text
// output. To a UTF-8 output a text that its source stands for goes as the
// letters of its file (Ruşen, not Rusen), and a character that became
// several letters ("EUR" for €) leaves blanks after the text for the further
// ones, so that the text keeps its width in characters. Everything else goes
// as its code page 437 form.
void writeListText(std::string_view text, SourceView source, std::size_t from, std::size_t count);
