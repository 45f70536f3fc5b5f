#pragma once
// The grade list file: comma-separated text with CR LF line ends. Work w sits
// in column 3 + w on the three work lines (titles, weights, dates) as on every
// student line (its grade). The reader takes a field at a time through the
// text reading of the file layer; the writer puts each text on the file
// without its trailing blanks.

#include <cstdint>
#include <string_view>

#include "gradelist/fixed_string.h"
#include "gradelist/source_text.h"

// Reads one field: characters up to a comma or the end of the line, without
// control characters, double quotes and the comma itself, at most 50 kept
// (the rest of a longer field is read and dropped). The CR LF of a line end is
// left for the next field, which drops it. In a UTF-8 list the field's
// characters are counted in the file's characters and given in code page 437.
FixedString<50> readField();

// The grade fields from here to the end of the line, each as parseDigits
// of the field readField would give, into grades[0..]: how many were read,
// at most `room`. `more` tells that the line holds a further field, which
// is not read.
std::uint8_t readGrades(std::uint8_t* grades, std::uint8_t room, bool& more);

// The file's bytes that made characters from..from+width-1 (counted from 0)
// of the last field read, and how many characters they made. Nothing for a
// code page 437 list, for ASCII, and for a range that starts or ends inside
// a character that became several letters. A field of a UTF-8 list whose
// characters all show as nothing gives all its bytes, covering none, from 0.
struct FieldPart {
    std::string_view bytes;
    std::uint8_t covers = 0;
};
FieldPart lastFieldPart(std::size_t from, std::size_t width);

// The last field read kept its file's bytes (a field of a UTF-8 list with
// characters beyond ASCII): else lastFieldPart has nothing to give.
extern bool lastFieldKept;

// Keeps beside `stored`, a text just stored from the last field read from
// its character `from` on, the bytes it came from (gradelist/source_text.h).
// Out of line, as writeTrimmedText: called for every text of a list, a copy
// at each call would make the code that every load runs take more pages;
// keepSource below calls it only where there is something to keep or to drop.
template <std::size_t N>
[[gnu::noinline]] void keepSourceOf(SourceText<N>& source, const FixedString<N>& stored,
                                    std::size_t from) {
    // What was kept before goes; a text that keeps nothing (all of a code
    // page 437 list) leaves a source that holds nothing as it is.
    if (source.size != 0)
        source = SourceText<N>{};
    FieldPart part = lastFieldPart(from, N);
    if (part.bytes.empty() || part.bytes.size() > sizeof source.bytes)
        return;
    for (std::size_t i = 0; i < part.bytes.size(); ++i)
        source.bytes[i] = part.bytes[i];
    source.size = static_cast<std::uint8_t>(part.bytes.size());
    source.covers = part.covers;
    source.shown = stored;
}
template <std::size_t N>
inline void keepSource(SourceText<N>& source, const FixedString<N>& stored, std::size_t from) {
    // Nearly every text keeps nothing where nothing was kept: no call.
    if (source.size == 0 && !lastFieldKept)
        return;
    keepSourceOf(source, stored, from);
}
// Whether a field starts with the given text, in the same case: how a field
// is matched with a header tag and with the separator "---".
inline bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The text after the first ':' of a field, or the whole field without one.
inline std::string_view afterColon(std::string_view field) {
    std::size_t colon = field.find(':');
    return colon == std::string_view::npos ? field : field.substr(colon + 1);
}

// The header text that a SCHOOL, CURSUS or DOCENT field gives: the value
// after the colon, without the blanks and punctuation (characters below '0')
// in front of it; the field's last character always stays.
inline std::string_view headerValue(std::string_view field) {
    std::string_view value = afterColon(field);
    while (value.size() > 1 && static_cast<unsigned char>(value[0]) < '0')
        value.remove_prefix(1);
    return value;
}

// `field`, the last field read (or an empty one), starts with three dashes:
// a separator line.
// The dashes are looked for in the file's own characters, so a character of
// a UTF-8 list that shows as nothing (U+FEFF, the byte order mark) between
// two dashes still keeps the field from being one, as it does in code page
// 437: a list does not lose its students after such a field when it is saved
// in one character set and read in the other.
bool fieldIsSeparator(std::string_view field);
// The last field read ended with a comma right before the end of its line:
// the line's last field is empty.
bool fieldEndedLine();

// The file's header section up to and with its first field starting with
// "---": header texts, `updated` and the works. 0, or 3 when the file ends
// first, or the file's read error.
std::uint8_t readHeaderSection();

// Writes the text without its trailing characters of code 32 or below.
void writeTrimmed(std::string_view text);
// writeTrimmed, then CR LF.
void writeTrimmedLine(std::string_view text);
// writeTrimmed of prefix + text; a text that its source stands for is written
// as the source's bytes, then the padding the load gave it. Out of line: see
// keepSource.
[[gnu::noinline]] void writeTrimmedText(std::string_view prefix, std::string_view text,
                                        SourceView source);

// The whole list in the written layout, dated `today` (dd/mm/yy as dateText
// gives it). Ends with the closing separator line; opening and closing the
// file are for the caller.
void writeGradeListText(std::string_view today);
