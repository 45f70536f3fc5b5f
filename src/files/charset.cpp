#include "files/charset.h"

#include "files/dos_paths.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// One iconv descriptor, opened when it is first needed. A system without the
// conversion module (never on glibc, which ships IBM437) leaves it closed:
// UTF-8 is then never recognised and non-ASCII characters become '?'.
struct Converter {
    const char* to;
    const char* from;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    bool tried = false;

    bool ready() {
        if (!tried) {
            tried = true;
            cd = iconv_open(to, from);
        }
        return cd != reinterpret_cast<iconv_t>(-1);
    }
    // Converts what it can of in into out; both move on. The result and errno
    // as iconv gives them. None of the three conversions has a shift state;
    // after a failure the descriptor is put back to its start all the same.
    std::size_t run(std::string_view& in, char*& out, std::size_t& outLeft) {
        // iconv takes char** for its input although it never writes to it.
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t r = iconv(cd, &inPtr, &inLeft, &out, &outLeft);
        in.remove_prefix(in.size() - inLeft);
        if (r == static_cast<std::size_t>(-1)) {
            int err = errno;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            errno = err;
        }
        return r;
    }
};

// Checks UTF-8: glibc's own decoder (the wide characters need no module of
// their own, and take half the time of UTF-32) refuses overlong forms,
// surrogates and sequences cut off; it takes the old forms beyond U+10FFFF,
// which checkUtf8 refuses after it.
Converter utf8ToWide{"WCHAR_T", "UTF-8"};
static_assert(sizeof(wchar_t) == sizeof(char32_t), "WCHAR_T gives four bytes a character");
Converter utf8ToIbm437{"IBM437//TRANSLIT", "UTF-8"};
Converter ibm437ToUtf8{"UTF-8", "IBM437"};

constexpr std::size_t failed = static_cast<std::size_t>(-1);

// glibc's transliteration takes its nearest letters from the LC_CTYPE of the
// calling thread (charset::InTransliterationLocale).
locale_t transliterationLocale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (l == nullptr)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
        return l;
    }();
    return locale;
}

enum class Check { valid, incomplete, invalid };

// How UTF-8 text checks out; `good` is the number of bytes in front of the
// first sequence that is invalid or cut off.
Check checkUtf8(std::string_view bytes, std::size_t& good) {
    good = 0;
    if (!utf8ToWide.ready())
        return Check::invalid;
    std::string_view rest = bytes;
    for (;;) {
        // Four bytes for each byte of a piece of 512: a piece of the text
        // reading goes in one call (a full sink makes iconv start over, at
        // about twice the cost).
        char sink[2048];
        char* out = sink;
        std::size_t outLeft = sizeof sink;
        std::size_t r = utf8ToWide.run(rest, out, outLeft);
        for (const char* c = sink; c < out; c += sizeof(char32_t)) {
            char32_t wide;
            std::memcpy(&wide, c, sizeof wide);
            if (wide > 0x10FFFF)
                return Check::invalid; // strict UTF-8 ends at U+10FFFF
        }
        good = bytes.size() - rest.size();
        if (r != failed)
            return Check::valid;
        if (errno == E2BIG)
            continue;
        return errno == EINVAL ? Check::incomplete : Check::invalid;
    }
}

// The length of the UTF-8 sequence that a byte from 128 up starts, as its
// leading bits say; 1 for a byte that starts none. Only the length is taken
// from here, so that iconv gets one character at a time (its interface does
// not tell which input gave which output); whether the sequence is valid is
// for iconv to say.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool validSequence(std::string_view character) {
    std::size_t good;
    return checkUtf8(character, good) == Check::valid;
}

// iconv's answers for the characters met so far. A list has a few letters
// beyond ASCII, met again in name after name; asking iconv once for each
// keeps a UTF-8 list about as fast to read as a code page 437 one. Filled
// only from iconv, at run time.
struct Remembered {
    std::uint32_t key; // the character's bytes; 0 for a free place
    std::uint8_t length;
    char letters[7];
};
Remembered remembered[64];

std::uint32_t keyOf(std::string_view character) {
    std::uint32_t key = 0;
    for (char c : character)
        key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// The first character of UTF-8 text beyond ASCII as code page 437, into
// buf: the bytes written, and in `size` the bytes of the character, or 1 for
// a byte that starts no valid sequence (which gives '?').
std::size_t transliterate(std::string_view text, char (&buf)[16], std::size_t& size) {
    size = sequenceLength(static_cast<unsigned char>(text[0]));
    buf[0] = '?';
    if (text.size() < size) {
        size = 1; // cut off at the end
        return 1;
    }
    std::string_view character = text.substr(0, size);
    std::uint32_t key = keyOf(character);
    Remembered& place = remembered[(key ^ key >> 7) % std::size(remembered)];
    if (place.key == key && size > 1) {
        for (std::size_t i = 0; i < place.length; ++i)
            buf[i] = place.letters[i];
        return place.length;
    }
    // The conversion to code page 437 takes four-byte sequences beyond
    // U+10FFFF as characters it lacks; the strict check refuses them.
    bool checked = size < 4 || validSequence(character);
    if (checked && utf8ToIbm437.ready()) {
        charset::InTransliterationLocale locale;
        char* out = buf;
        std::size_t outLeft = sizeof buf;
        std::size_t r = utf8ToIbm437.run(character, out, outLeft);
        std::size_t length = sizeof buf - outLeft;
        if (r != failed && size > 1 && length <= sizeof place.letters) {
            place.key = key;
            place.length = static_cast<std::uint8_t>(length);
            for (std::size_t i = 0; i < length; ++i)
                place.letters[i] = buf[i];
        }
        if (r != failed || errno == E2BIG)
            return length;
    }
    // Not UTF-8; or a character without a nearest letter in a locale that
    // has no replacement for it either: '?' both ways.
    if (!validSequence(text.substr(0, size)))
        size = 1;
    buf[0] = '?';
    return 1;
}

} // namespace

namespace charset {

InTransliterationLocale::InTransliterationLocale() {
    if (locale_t l = transliterationLocale())
        previous_ = uselocale(l);
}

InTransliterationLocale::~InTransliterationLocale() {
    if (previous_ != nullptr)
        uselocale(previous_);
}

std::size_t firstBeyondAscii(std::string_view bytes) {
    // Eight bytes at a time, four words in a step: a whole list file is
    // looked at at every load.
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0)
            break;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0)
            break;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return i;
    return bytes.size();
}

bool isAscii(std::string_view bytes) {
    return firstBeyondAscii(bytes) == bytes.size();
}

bool isUtf8(std::string_view bytes) {
    if (isAscii(bytes))
        return true;
    std::size_t good;
    return checkUtf8(bytes, good) == Check::valid;
}

std::size_t firstCharSize(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    // ASCII is itself in UTF-8: the common case needs no call.
    if (static_cast<unsigned char>(bytes[0]) < 0x80)
        return 1;
    std::size_t size = sequenceLength(static_cast<unsigned char>(bytes[0]));
    return bytes.size() >= size && validSequence(bytes.substr(0, size)) ? size : 1;
}

std::size_t charCount(std::string_view bytes) {
    // Each byte of the ASCII in front is a character of its own.
    std::size_t count = firstBeyondAscii(bytes);
    bytes.remove_prefix(count);
    while (!bytes.empty()) {
        bytes.remove_prefix(firstCharSize(bytes));
        ++count;
    }
    return count;
}

namespace {

// The runs of bytes beyond ASCII that iconv found to be UTF-8, up to four
// bytes long (a letter or two of a name, met again in name after name): a
// run met again needs no call. Filled only from iconv, at run time.
std::uint32_t validRuns[64];

Check checkRun(std::string_view run, std::size_t& good) {
    std::uint32_t key = run.size() <= 4 ? keyOf(run) : 0; // never 0: every byte is 0x80 up
    std::uint32_t& place = validRuns[(key ^ key >> 11) % std::size(validRuns)];
    if (key != 0 && place == key) {
        good = run.size();
        return Check::valid;
    }
    Check c = checkUtf8(run, good);
    if (c == Check::valid && key != 0)
        place = key;
    return c;
}

} // namespace

void FileScan::feed(std::string_view piece) {
    for (std::size_t i = 0; seen_ < 3 && i < piece.size(); ++i)
        head_[seen_++] = piece[i];
    if (seen_ == 3 && std::string_view(head_, 3) == charset::byteOrderMark)
        bom_ = true;
    if (invalid_)
        return;

    // A sequence that the last piece cut off is completed first.
    while (carried_ > 0 && !piece.empty()) {
        carry_[carried_++] = piece[0];
        piece.remove_prefix(1);
        std::size_t good;
        Check c = checkUtf8({carry_, carried_}, good);
        if (c == Check::valid) {
            carried_ = 0;
        } else if (c == Check::invalid || carried_ == sizeof carry_) {
            invalid_ = true;
            return;
        }
    }
    std::size_t first = firstBeyondAscii(piece);
    if (first == piece.size())
        return;
    nonAscii_ = true;
    // Every byte of a sequence is one beyond ASCII, and the ASCII between
    // them is UTF-8 as it stands: iconv is asked about each run of bytes
    // beyond ASCII alone (the few letters of a name), not about the whole
    // text around them.
    while (first < piece.size()) {
        std::size_t last = first;
        while (last < piece.size() && static_cast<unsigned char>(piece[last]) >= 0x80)
            ++last;
        std::string_view part = piece.substr(first, last - first);
        std::size_t good;
        Check c = checkRun(part, good);
        // A sequence cut off before ASCII, or longer than any, is no UTF-8.
        if (c == Check::invalid ||
            (c == Check::incomplete &&
             (last < piece.size() || part.size() - good >= sizeof carry_))) {
            invalid_ = true;
            return;
        }
        if (c == Check::incomplete) {
            for (std::size_t i = good; i < part.size(); ++i)
                carry_[carried_++] = part[i];
        }
        first = last + firstBeyondAscii(piece.substr(last));
    }
}

Charset FileScan::charset() const {
    if (bom_)
        return Charset::utf8;
    return nonAscii_ && !invalid_ && carried_ == 0 ? Charset::utf8 : Charset::cp437;
}

std::size_t utf8ToCp437(std::string_view utf8, char* out, std::size_t capacity,
                        std::uint8_t* starts, std::size_t* used) {
    std::size_t n = 0;
    std::size_t offset = 0;
    while (offset < utf8.size() && n < capacity) {
        // A run of ASCII: each byte its own character.
        while (offset < utf8.size() && n < capacity &&
               static_cast<unsigned char>(utf8[offset]) < 0x80) {
            out[n] = utf8[offset];
            if (starts != nullptr)
                starts[n] = static_cast<std::uint8_t>(n == 0 ? 0 : offset);
            ++n;
            ++offset;
        }
        if (offset == utf8.size() || n == capacity)
            break;
        std::size_t size = 1;
        char buf[16];
        std::size_t k = transliterate(utf8.substr(offset), buf, size);
        if (n + k > capacity && k > 1 && n > 0)
            break; // a character's letters go whole, or not at all
        for (std::size_t j = 0; j < k && n < capacity; ++j, ++n) {
            out[n] = buf[j];
            if (starts != nullptr)
                starts[n] = j > 0 ? noStart : static_cast<std::uint8_t>(n == 0 ? 0 : offset);
        }
        offset += size;
    }
    // Accents that follow the last character belong to it.
    while (offset < utf8.size() && n > 0 && static_cast<unsigned char>(utf8[offset]) >= 0x80) {
        std::size_t size = 1;
        char buf[16];
        if (transliterate(utf8.substr(offset), buf, size) != 0)
            break;
        offset += size;
    }
    if (used != nullptr)
        *used = offset;
    return n;
}

std::size_t cp437ToUtf8(std::string_view cp437, char* out, std::size_t capacity) {
    std::size_t n = 0;
    for (char c : cp437) {
        char buf[4];
        std::size_t k = 1;
        buf[0] = c;
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::string_view in(&c, 1);
            char* o = buf;
            std::size_t left = sizeof buf;
            if (ibm437ToUtf8.ready() && ibm437ToUtf8.run(in, o, left) != failed)
                k = sizeof buf - left;
            else
                buf[0] = '?';
        }
        if (n + k > capacity)
            break;
        for (std::size_t j = 0; j < k; ++j)
            out[n++] = buf[j];
    }
    return n;
}

bool parseCharsetName(std::string_view text, Charset& charset) {
    if (sameIgnoringCase(text, "cp437")) {
        charset = Charset::cp437;
        return true;
    }
    if (sameIgnoringCase(text, "utf-8") || sameIgnoringCase(text, "utf8")) {
        charset = Charset::utf8;
        return true;
    }
    return false;
}

} // namespace charset
