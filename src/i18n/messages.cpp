#include "i18n/messages.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KWANTO_LOCALEDIR
#define KWANTO_LOCALEDIR "/usr/share/locale"
#endif

namespace {

bool isFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of the catalogues. A program of an installation takes the one
// of its own prefix, found from where it is (PREFIX/bin/kwanto, and a helper
// in PREFIX/libexec/kwanto/: PREFIX/share/locale), so that a package
// installed under another prefix than the build was told, or a copy
// installed anywhere with cmake --install --prefix, finds its own; a program
// of a build tree takes the build tree's locale/ folder. Only where none is
// there, the folder of the configured prefix.
const char* localeFolder() {
    const char* given = std::getenv("KWANTO_LOCALEDIR");
    if (given != nullptr && *given != '\0') return given;
    static char path[4096];
    constexpr std::size_t room = 32; // for the longest of the endings below
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - room);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path - room) return KWANTO_LOCALEDIR;
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return KWANTO_LOCALEDIR;
    for (const char* ending : {"/locale", "/../share/locale", "/../../share/locale"}) {
        std::strcpy(slash, ending);
        if (isFolder(path)) return path;
    }
    return KWANTO_LOCALEDIR;
}

} // namespace

void startMessages() {
    // The character set and the language of the messages are the user's.
    // The other categories stay those of the C locale, which the programs
    // need of them: numbers keep the C locale's point (the libraries write
    // machine formats with printf: libxlsxwriter's XML, the print options of
    // CUPS, which a Dutch LC_NUMERIC would give a comma; what a person reads
    // takes its mark from decimalMark()), and dates are written by numeric
    // formats only. Each category set costs the reading of its locale file
    // at every start.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain("kwanto", localeFolder());
    // The translations come as UTF-8 in every locale, as every other text of
    // the commands is (lists, rosters, file names): one set inside, and the
    // locale's own only at the terminal (localText; terminalText in
    // kwanto-list), where an 8-bit locale such as nl_NL@euro gets it.
    bind_textdomain_codeset("kwanto", "UTF-8");
    textdomain("kwanto");
}

std::size_t localText(std::string_view utf8, char* out, std::size_t room) {
    auto copy = [&] {
        std::size_t n = utf8.size() < room ? utf8.size() : room;
        std::memcpy(out, utf8.data(), n);
        return n;
    };
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    const char* codeset = nl_langinfo(CODESET);
    if (ascii || codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0) return copy();
    char target[64];
    std::snprintf(target, sizeof target, "%s//TRANSLIT", codeset);
    iconv_t cd = iconv_open(target, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return copy();
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out;
    std::size_t toLeft = room;
    while (inLeft > 0 && toLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break; // E2BIG: the room is full
        // A byte that is no UTF-8, or a character with no form at all.
        *to++ = '?';
        --toLeft;
        std::size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return room - toLeft;
}

std::string localText(std::string_view utf8) {
    std::string out(utf8.size() * 2 + 16, '\0');
    out.resize(localText(utf8, out.data(), out.size()));
    return out;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

char decimalMark() {
    // TRANSLATORS: the decimal mark of grades and averages that a person
    // reads ("7.5", "5.50"): the one character after the colon, "," in a
    // language that writes 7,5.
    std::string_view text = _("decimal mark: .");
    std::size_t colon = text.rfind(": ");
    return colon != std::string_view::npos && colon + 3 == text.size() ? text.back() : '.';
}
