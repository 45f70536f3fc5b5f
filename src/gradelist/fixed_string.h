#pragma once
// Texts of the program: single-byte characters (code page 437) with a length
// and a fixed capacity. A store that is too long keeps the first characters up
// to the capacity and drops the rest without notice; fixed-width fields rely
// on that, so it is not an error.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

template <std::size_t N> struct FixedString {
    static_assert(N >= 1 && N <= 255, "the length is held in one byte");
    std::uint8_t length = 0;
    char chars[N] = {};

    constexpr FixedString() = default;
    constexpr FixedString(std::string_view text) { assign(text); }
    constexpr FixedString(const char* text) { assign(text); }
    template <std::size_t M> constexpr FixedString(const FixedString<M>& other) {
        assign(other.view());
    }

    constexpr void assign(std::string_view text) {
        length = 0;
        append(text);
    }
    constexpr void clear() { length = 0; }
    constexpr void append(char c) {
        if (length < N)
            chars[length++] = c;
    }
    constexpr void append(std::string_view text) {
        std::size_t n = text.size() < N - length ? text.size() : N - length;
        for (std::size_t i = 0; i < n; ++i)
            chars[length + i] = text[i];
        length = static_cast<decltype(length)>(length + n);
    }
    // Puts c in front and keeps the first N characters.
    constexpr void prepend(char c) {
        std::size_t keep = length < N ? length : N - 1;
        for (std::size_t i = keep; i > 0; --i)
            chars[i] = chars[i - 1];
        chars[0] = c;
        length = static_cast<std::uint8_t>(keep + 1);
    }
    constexpr void removeLast() {
        if (length > 0)
            --length;
    }

    constexpr std::size_t size() const { return length; }
    constexpr bool empty() const { return length == 0; }
    constexpr std::string_view view() const { return {chars, length}; }
    constexpr operator std::string_view() const { return view(); }
    // Character i counted from 1, as texts are counted in the program; 0 when
    // the text is shorter.
    constexpr char at(std::size_t i) const { return i >= 1 && i <= length ? chars[i - 1] : '\0'; }
    // The character's code as a byte, counted from 1 like at().
    constexpr std::uint8_t code(std::size_t i) const { return static_cast<std::uint8_t>(at(i)); }

    friend constexpr bool operator==(const FixedString& a, std::string_view b) {
        return a.view() == b;
    }
    template <std::size_t M>
    friend constexpr bool operator==(const FixedString& a, const FixedString<M>& b) {
        return a.view() == b.view();
    }
};

// The parts joined into one text of capacity N.
template <std::size_t N = 50>
constexpr FixedString<N> join(std::initializer_list<std::string_view> parts) {
    FixedString<N> text;
    for (std::string_view part : parts)
        text.append(part);
    return text;
}

// A one-character text.
inline std::string_view charText(const char& c) {
    return {&c, 1};
}
