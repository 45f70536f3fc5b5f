#include "tools/list/text/list_texts.h"

namespace {

std::string cp437Text(std::string_view cp437) {
    // ASCII is the same bytes in both.
    if (charset::isAscii(cp437))
        return std::string(cp437);
    std::string out(cp437.size() * 3, '\0');
    out.resize(charset::cp437ToUtf8(cp437, out.data(), out.size()));
    return out;
}

} // namespace

std::string fromListText(std::string_view held, SourceView source) {
    std::string_view bytes = standsFor(source, held) ? source.bytes : std::string_view{};
    std::string text = bytes.empty() ? cp437Text(held) : std::string(bytes);
    // With its source the text's padding is left out too: the padding
    // follows the source's characters, and is blanks.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

bool storeListText(std::string_view utf8, Charset charset, char* held, std::size_t capacity,
                   std::uint8_t& length, SourceView& kept) {
    std::size_t used = 0;
    std::size_t n = charset::utf8ToCp437(utf8, held, capacity, nullptr, &used);
    // Full width, as the loader holds every text.
    for (std::size_t i = n; i < capacity; ++i)
        held[i] = ' ';
    length = static_cast<std::uint8_t>(capacity);
    std::string_view source = utf8.substr(0, used);
    kept = {};
    if (charset == Charset::utf8 && !charset::isAscii(source)) {
        kept.bytes = source;
        kept.covers = static_cast<std::uint8_t>(n);
        return true;
    }
    return cp437Text({held, n}) == source;
}

std::string nearestInCp437(std::string_view utf8) {
    std::string held(utf8.size() * 3 + 4, ' ');
    std::size_t n = charset::utf8ToCp437(utf8, held.data(), held.size());
    return cp437Text({held.data(), n});
}
