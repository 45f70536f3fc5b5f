#include "files/charset.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>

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
    // as iconv gives them. The shift state starts afresh at every call.
    std::size_t run(std::string_view& in, char*& out, std::size_t& outLeft) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv takes char** for its input although it never writes to it.
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t r = iconv(cd, &inPtr, &inLeft, &out, &outLeft);
        in.remove_prefix(in.size() - inLeft);
        return r;
    }
};

Converter utf8ToUtf32{"UTF-32LE", "UTF-8"}; // checks UTF-8 and steps through it
Converter utf8ToIbm437{"IBM437//TRANSLIT", "UTF-8"};
Converter ibm437ToUtf8{"UTF-8", "IBM437"};

constexpr std::size_t failed = static_cast<std::size_t>(-1);

// glibc's transliteration takes its nearest letters from the LC_CTYPE of the
// calling thread; the C locale has none (ş would become '?'). C.UTF-8 has the
// table for letters with accents and other marks.
locale_t transliterationLocale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (l == nullptr)
            l = newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
        return l;
    }();
    return locale;
}

// Runs the conversions of one call in the transliteration locale.
struct InTransliterationLocale {
    locale_t previous = nullptr;
    InTransliterationLocale() {
        if (locale_t l = transliterationLocale())
            previous = uselocale(l);
    }
    ~InTransliterationLocale() {
        if (previous != nullptr)
            uselocale(previous);
    }
    InTransliterationLocale(const InTransliterationLocale&) = delete;
    InTransliterationLocale& operator=(const InTransliterationLocale&) = delete;
};

enum class Check { valid, incomplete, invalid };

// How UTF-8 text checks out; `good` is the number of bytes in front of the
// first sequence that is invalid or cut off.
Check checkUtf8(std::string_view bytes, std::size_t& good) {
    good = 0;
    if (!utf8ToUtf32.ready())
        return Check::invalid;
    std::string_view rest = bytes;
    for (;;) {
        char sink[1024];
        char* out = sink;
        std::size_t outLeft = sizeof sink;
        std::size_t r = utf8ToUtf32.run(rest, out, outLeft);
        good = bytes.size() - rest.size();
        if (r != failed)
            return Check::valid;
        if (errno == E2BIG)
            continue;
        return errno == EINVAL ? Check::incomplete : Check::invalid;
    }
}

// One character of UTF-8 (its whole sequence) as code page 437, into buf;
// the bytes written.
std::size_t transliterate(std::string_view character, char (&buf)[16]) {
    char* out = buf;
    std::size_t outLeft = sizeof buf;
    if (utf8ToIbm437.ready()) {
        std::size_t r = utf8ToIbm437.run(character, out, outLeft);
        if (r != failed || errno == E2BIG)
            return sizeof buf - outLeft;
    }
    // No nearest letter and no replacement character in the locale.
    buf[0] = '?';
    return 1;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

namespace charset {

bool isAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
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
    if (!utf8ToUtf32.ready())
        return 1;
    std::string_view rest = bytes.substr(0, 4);
    char sink[4];
    char* out = sink;
    std::size_t outLeft = sizeof sink; // room for exactly one character
    utf8ToUtf32.run(rest, out, outLeft);
    std::size_t size = (bytes.size() < 4 ? bytes.size() : 4) - rest.size();
    return size == 0 ? 1 : size;
}

std::size_t charCount(std::string_view bytes) {
    std::size_t count = 0;
    while (!bytes.empty()) {
        bytes.remove_prefix(firstCharSize(bytes));
        ++count;
    }
    return count;
}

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
    if (piece.empty() || isAscii(piece))
        return;
    nonAscii_ = true;
    std::size_t good;
    Check c = checkUtf8(piece, good);
    if (c == Check::invalid || (c == Check::incomplete && piece.size() - good >= sizeof carry_)) {
        invalid_ = true;
    } else if (c == Check::incomplete) {
        for (std::size_t i = good; i < piece.size(); ++i)
            carry_[carried_++] = piece[i];
    }
}

Charset FileScan::charset() const {
    if (bom_)
        return Charset::utf8;
    return nonAscii_ && !invalid_ && carried_ == 0 ? Charset::utf8 : Charset::cp437;
}

std::size_t utf8ToCp437(std::string_view utf8, char* out, std::size_t capacity,
                        std::uint8_t* starts, std::size_t* used) {
    InTransliterationLocale locale;
    std::size_t n = 0;
    std::size_t offset = 0;
    while (offset < utf8.size() && n < capacity) {
        std::string_view rest = utf8.substr(offset);
        std::size_t size = firstCharSize(rest);
        char buf[16];
        std::size_t k;
        if (static_cast<unsigned char>(rest[0]) < 0x80) {
            buf[0] = rest[0];
            k = 1;
        } else if (!isUtf8(rest.substr(0, size))) {
            buf[0] = '?';
            k = 1;
        } else {
            k = transliterate(rest.substr(0, size), buf);
        }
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
    while (offset < utf8.size() && n > 0) {
        std::string_view rest = utf8.substr(offset);
        std::size_t size = firstCharSize(rest);
        char buf[16];
        if (static_cast<unsigned char>(rest[0]) < 0x80 || !isUtf8(rest.substr(0, size)) ||
            transliterate(rest.substr(0, size), buf) != 0)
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
