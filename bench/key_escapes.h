#pragma once
// Keys written as text for the benchmark steps: raw terminal bytes with the
// escapes \r \n \e and \xHH, shared by the terminal probe and the in-process
// runs so that both see the same keys.

#include <string>
#include <string_view>
#include <vector>

namespace bench {

inline int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline std::string unescapeKeys(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'e')
            out += '\x1b';
        else if (c == 'x' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                 hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The keys one at a time: a CSI or SS3 sequence (ESC [ ... final, ESC O x)
// is one key, every other byte is one.
inline std::vector<std::string> splitKeys(std::string_view bytes) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = i + 1;
        if (bytes[i] == '\x1b' && end < bytes.size() && bytes[end] == '[') {
            ++end;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e))
                ++end;
            if (end < bytes.size())
                ++end;
        } else if (bytes[i] == '\x1b' && end + 1 < bytes.size() && bytes[end] == 'O') {
            end += 2;
        }
        keys.emplace_back(bytes.substr(i, end - i));
        i = end;
    }
    return keys;
}

} // namespace bench
