#include "gradelist/source_text.h"

#include "files/charset.h"
#include "files/text/text_writing.h"

void writeListText(std::string_view text, SourceView source, std::size_t from, std::size_t count) {
    std::string_view piece = text.substr(from < text.size() ? from : text.size(), count);
    if (outputCharset() != Charset::utf8 || !standsFor(source, text)) {
        writeOut(piece);
        return;
    }
    // Where each of the source's characters starts, as the load found it.
    char shown[4 * 20];
    std::uint8_t starts[4 * 20];
    std::size_t n = charset::utf8ToCp437(source.bytes, shown, source.covers, starts);
    std::size_t to = from + piece.size();
    std::size_t covered = to < n ? to : n;
    std::size_t blanks = 0;
    for (std::size_t i = from; i < covered; ++i) {
        if (starts[i] == charset::noStart) {
            ++blanks;
            continue;
        }
        std::size_t next = i + 1;
        while (next < n && starts[next] == charset::noStart)
            ++next;
        std::size_t end = next < n ? starts[next] : source.bytes.size();
        writeOutUtf8(source.bytes.substr(starts[i], end - starts[i]));
    }
    // The further letters of a character that became several ("EUR" for €)
    // are made up with blanks after the text, which keeps its width.
    for (std::size_t b = 0; b < blanks; ++b)
        writeOutChar(' ');
    for (std::size_t i = covered > from ? covered : from; i < to; ++i)
        writeOutChar(text[i]); // the padding the load gave the text
}
