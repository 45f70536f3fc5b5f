#pragma once
// The two character sets the program meets, and the conversions between them.
//
// Code page 437 is the program's own: its 40x8 screen, its list in memory, its
// list files as it has always written them, and the PC printer on a port.
// UTF-8 is everybody else's: today's editors, terminals, files and print
// spoolers. Every conversion goes through glibc's iconv; nothing here holds a
// table of its own.
//
// A character that code page 437 lacks becomes its nearest letters (s for ş,
// l for ł, EUR for €) as glibc's transliteration gives them, or '?' where
// there is none. The nearest letters are taken from the C.UTF-8 locale, not
// from the teacher's, so that a list shows the same on every machine.
//
// The descriptors are opened at the first conversion that needs them and kept
// for the rest of the run: a list, a report or a typed text of ASCII only
// never loads a conversion module.

#include <cstddef>
#include <cstdint>
#include <locale.h>
#include <string_view>

enum class Charset : std::uint8_t { cp437, utf8 };

namespace charset {

inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The ASCII letters in the other case; every other byte, one beyond ASCII
// included, as it is. Names, keys and headings are compared this way: the
// case of a letter that ASCII lacks is a question for the locale, not here.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isAscii(std::string_view bytes);
// Where the first byte from 128 up is; the size when there is none.
std::size_t firstBeyondAscii(std::string_view bytes);

// Strict UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF and
// no sequence cut off at the end.
bool isUtf8(std::string_view bytes);

// The bytes of the first character of UTF-8 text: the length of its
// sequence, or 1 for a byte that starts no valid one; 0 for an empty text.
std::size_t firstCharSize(std::string_view bytes);

// The characters of UTF-8 text; each byte that starts no valid sequence
// counts as one.
std::size_t charCount(std::string_view bytes);

// Whether a whole file, given in pieces of any size, is a UTF-8 list: it
// starts with the byte order mark, or it is strict UTF-8 with at least one
// character beyond ASCII. Every other file is code page 437.
class FileScan {
  public:
    void feed(std::string_view piece);
    // The verdict once every piece has been fed.
    Charset charset() const;
    bool byteOrderMark() const { return bom_; }
    // A byte beyond ASCII was fed: until then the file reads the same in
    // both character sets.
    bool beyondAscii() const { return nonAscii_; }
    // The verdict can no longer change, whatever follows.
    bool settled() const { return bom_ || invalid_; }

  private:
    char head_[3] = {};
    std::size_t seen_ = 0; // bytes fed so far, up to 3 counted
    char carry_[4] = {};   // the start of a sequence cut off by a piece's end
    std::size_t carried_ = 0;
    bool bom_ = false;
    bool nonAscii_ = false;
    bool invalid_ = false;
};

// UTF-8 text as code page 437, into out (capacity bytes): every character its
// code page 437 form or its nearest letters, every byte that starts no valid
// sequence '?'. Returns the bytes written; the text is cut where out is full,
// and `used` (when given) says how many bytes of the UTF-8 text went in.
//
// With `starts` (capacity entries too), starts[i] is the byte offset in the
// UTF-8 text of the character that gave out[i], for the first out byte of
// each character, and noStart for the further bytes of a character that
// became several ("EUR"). A character that becomes nothing (a combining
// accent) belongs to the one before it. Offsets are bytes, so `starts`
// needs a text shorter than 255 bytes.
inline constexpr std::uint8_t noStart = 0xFF;
std::size_t utf8ToCp437(std::string_view utf8, char* out, std::size_t capacity,
                        std::uint8_t* starts = nullptr, std::size_t* used = nullptr);

// Code page 437 text as UTF-8 (each byte one character of one to three
// bytes), into out. Returns the bytes written; stops before a character that
// does not fit whole.
std::size_t cp437ToUtf8(std::string_view cp437, char* out, std::size_t capacity);

// Runs the iconv conversions of a scope in C.UTF-8: glibc's transliteration
// takes its nearest letters from the LC_CTYPE of the calling thread, and the
// C locale has none (ş would become '?'). The conversions above do this
// themselves; a caller with descriptors of its own (other character sets)
// holds one of these around them.
class InTransliterationLocale {
  public:
    InTransliterationLocale();
    ~InTransliterationLocale();
    InTransliterationLocale(const InTransliterationLocale&) = delete;
    InTransliterationLocale& operator=(const InTransliterationLocale&) = delete;

  private:
    locale_t previous_ = nullptr;
};

// KWANTO_PRN_CHARSET: "cp437" or "utf-8" (letter case and the dash do not
// matter). False for anything else, which leaves the choice as it was.
bool parseCharsetName(std::string_view text, Charset& charset);

} // namespace charset
