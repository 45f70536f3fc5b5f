/*
 * Brings the program to its starting state for a test and builds expected screens as eight rows of
 * 40 characters. screenFile and screenOf share joinRows, so both give the same text form.
 */
#include "support/fixtures.h"

#include <fstream>
#include <string>
#include <vector>

#include "app/flow.h"
#include "platform/bios.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

void resetAll() {
    resetMachine();
    startState();
    hostSetStopHandler(saveBeforeStop); // as main does
    script::start("");
}

namespace {

// The rows, each padded or cut to 40 characters and ended by '\n'.
template <typename Rows> std::string joinRows(const Rows& rows) {
    std::string text;
    for (std::string_view row : rows) {
        // Count UTF-8 characters, not bytes, when padding.
        std::size_t chars = 0;
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(row[i]);
            // Bytes of the form 10xxxxxx continue a character and are not counted, so the three
            // bytes of a frame character fill one column. The cut comes only where a 41st
            // character starts, never inside one.
            if ((c & 0xC0) != 0x80) {
                if (chars == 40)
                    break;
                ++chars;
            }
            line += row[i];
        }
        text += line + std::string(40 - chars, ' ') + "\n";
    }
    return text;
}

} // namespace

std::string screenFile(std::string_view name) {
    std::string path = std::string(KWANTO_TEST_DATA) + "/e2e/screens/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "missing screen file " + path;
    std::vector<std::string> rows;
    for (std::string row; rows.size() < 8 && std::getline(in, row);)
        rows.push_back(row);
    // Rows missing at the end of the file become empty here and blank rows in joinRows.
    rows.resize(8);
    return joinRows(rows);
}

std::string screenOf(std::initializer_list<std::string_view> rows) { return joinRows(rows); }
