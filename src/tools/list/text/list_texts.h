#pragma once
// The list's texts as the command's output shows them (UTF-8), and UTF-8
// texts stored as the list holds them: code page 437 at full width, with the
// file's own letters kept beside them in a UTF-8 list
// (gradelist/source_text.h), so that the program writes them back as they
// are.

#include <string>
#include <string_view>

#include "files/charset.h"
#include "gradelist/fixed_string.h"
#include "gradelist/source_text.h"

// A text as the list holds it, without trailing blanks, in UTF-8: the
// letters of its file where its source stands for it, else its code page 437
// form.
std::string fromListText(std::string_view held, SourceView source = {});

template <std::size_t N>
std::string fromListText(const FixedString<N>& held, const SourceText<N>& source) {
    return fromListText(held.view(), sourceView(source));
}

// Stores a UTF-8 text of at most N characters as the list holds it in the
// given character set: its code page 437 form at full width (a letter that
// code page 437 lacks as its nearest letter), and in a UTF-8 list its own
// letters beside it. False when the list's file will not hold the text as it
// is: a code page 437 list and a letter that code page 437 lacks.
bool storeListText(std::string_view utf8, Charset charset, char* held, std::size_t capacity,
                   std::uint8_t& length, SourceView& kept);

template <std::size_t N>
bool storeListText(std::string_view utf8, Charset charset, FixedString<N>& held,
                   SourceText<N>& source) {
    SourceView kept{};
    bool exact = storeListText(utf8, charset, held.chars, N, held.length, kept);
    source = SourceText<N>{};
    if (!kept.bytes.empty() && kept.bytes.size() <= sizeof source.bytes) {
        for (std::size_t i = 0; i < kept.bytes.size(); ++i)
            source.bytes[i] = kept.bytes[i];
        source.size = static_cast<std::uint8_t>(kept.bytes.size());
        source.covers = kept.covers;
        source.shown = held;
    }
    return exact;
}

// The nearest form of a UTF-8 text that a code page 437 list holds, in UTF-8.
std::string nearestInCp437(std::string_view utf8);
