#include "gradelist/sdf_file.h"

#include <array>
#include <bit>
#include <cstring>

#include "files/charset.h"
#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "gradelist/gradelist.h"
#include "gradelist/text.h"

bool lastFieldKept = false;

namespace {

bool endedLine = false;

// The last field of a UTF-8 list as it was in the file: its bytes, and where
// each code page 437 character of the field came from. A field keeps 50
// characters of the file: at most four bytes each.
struct FieldBytes {
    char bytes[4 * 50];
    std::uint8_t size;   // bytes read
    std::uint8_t used;   // bytes that made the field's characters
    std::uint8_t length; // characters of the field
    std::uint8_t starts[50];
};
FieldBytes lastField;

// SCHOOL, CURSUS, DOCENT: the header text and the bytes it came from.
void storeHeaderText(std::uint8_t tag, std::string_view field) {
    std::string_view value = headerValue(field);
    headerText(tag) = value;
    std::size_t from = field.size() - value.size();
    SourceText<20>& source = headerSource(tag);
    keepSource(source, headerText(tag), from);
    // The text is written back after "TAG:". Bytes that show as nothing
    // right after the colon (a byte order mark, a zero-width space) belong to
    // the colon's character as a field is read, but they stand before the
    // text, and a field without a colon keeps them at its start: so they are
    // the text's here too, and a text reads back as it was kept.
    if (from == 0 || from - 1 == 0 || from >= lastField.length)
        return;
    std::uint8_t before = lastField.starts[from - 1];
    std::uint8_t first = lastField.starts[from];
    if (before == charset::noStart || first == charset::noStart)
        return;
    std::size_t ownEnd =
        before + charset::firstCharSize({lastField.bytes + before,
                                         static_cast<std::size_t>(lastField.size - before)});
    if (ownEnd >= first)
        return;
    std::size_t end = from + 20 < lastField.length ? from + 20 : lastField.length;
    std::uint8_t last = end < lastField.length ? lastField.starts[end] : lastField.used;
    if (last == charset::noStart || last - ownEnd > sizeof source.bytes)
        return;
    for (std::size_t i = ownEnd; i < last; ++i)
        source.bytes[i - ownEnd] = lastField.bytes[i];
    source.size = static_cast<std::uint8_t>(last - ownEnd);
    source.covers = static_cast<std::uint8_t>(end - from);
    source.shown = headerText(tag);
}

// A WERK, WEGING or DATUM line after its tag field. Columns beyond the works
// table are read and ignored. Returns the field that the header rules go on
// with: the second empty column when the line has no work columns (with no
// works it reaches into the next line, where it is the next tag or the
// separator); else nothing, since a work's title or date is never a tag or the
// separator, also when it starts like one ("DATUM 2", "---").
FixedString<50> readWorkLine(std::uint8_t tag, std::string_view tagField) {
    gradeList.updated = afterColon(tagField);
    FixedString<50> field = readField();
    field = readField(); // the two empty columns, whatever the line ends
    std::uint8_t column = 0;
    while (!textEoln()) {
        field = readField();
        if (column < 255)
            ++column;
        if (column > maxWorks || field.empty())
            continue;
        WorkRecord& w = work(column);
        if (tag == 4) {
            w.title = paddedWith<20>(field, ' ');
            keepSource(w.titleSource, w.title, 0);
        }
        if (tag == 5)
            w.weight = static_cast<std::uint8_t>(parseDigits(field));
        if (tag == 6) {
            w.date = paddedWith<8>(field, '?');
            keepSource(w.dateSource, w.date, 0);
        }
        // The largest filled column of the three lines, so no work is lost.
        if (column > workCount())
            workCount() = column;
    }
    return column == 0 ? field : FixedString<50>();
}

// What a field keeps of each byte: 1 a plain character (32 and above but
// '"' and ','), 2 a byte beyond ASCII, 0 one that the field drops or that
// ends it.
constexpr auto byteKinds = [] {
    struct Kinds {
        std::uint8_t of[256];
    } k{};
    for (int c = 0; c < 256; ++c)
        k.of[c] = c >= 0x80 ? 2 : c >= 32 && c != '"' && c != ',' ? 1 : 0;
    return k;
}();

// Eight bytes at a time, as one word: the bytes that are no plain
// characters of a field (byteKinds: 1, and 2 too when `beyondAsciiPlain`),
// each marked by its high bit. By hand, as no library scans for a set of
// bytes in a short run: the standard tests of a word for a byte below a
// value and for a zero byte. They are exact up to the first such byte (a
// borrow only runs upwards from one), which is all that is asked of them.
constexpr std::uint64_t everyByte = 0x0101010101010101u;
constexpr std::uint64_t highBits = 0x8080808080808080u;
inline std::uint64_t notPlain(std::uint64_t word, bool beyondAsciiPlain) {
    std::uint64_t below32 = (word - 32 * everyByte) & ~word & highBits;
    std::uint64_t quotes = word ^ ('"' * everyByte);
    std::uint64_t commas = word ^ (',' * everyByte);
    std::uint64_t quote = (quotes - everyByte) & ~quotes & highBits;
    std::uint64_t comma = (commas - everyByte) & ~commas & highBits;
    std::uint64_t beyond = beyondAsciiPlain ? 0 : word & highBits;
    return below32 | quote | comma | beyond;
}

// The end of the run of plain characters from p (not past end).
inline const unsigned char* plainRunEnd(const unsigned char* p, const unsigned char* end,
                                        bool beyondAsciiPlain) {
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (std::uint64_t stops = notPlain(word, beyondAsciiPlain); stops != 0) {
            // The first byte of the word is its lowest here.
            if constexpr (std::endian::native == std::endian::little)
                return p + (std::countr_zero(stops) >> 3);
            break;
        }
    }
    const std::uint8_t plain = beyondAsciiPlain ? 3 : 1;
    while (p < end && (byteKinds.of[*p] & plain) != 0)
        ++p;
    return p;
}

// n bytes from `from` to `to`, in words that may overlap, where a field's
// run is mostly short: a call of memcpy costs more than such a run. Never
// reads or writes outside the n bytes.
inline void copyRun(char* to, const unsigned char* from, std::size_t n) {
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, from + at, sizeof w);
        std::memcpy(to + at, &w, sizeof w);
    };
    if (n >= 16 && n <= 32) {
        word(0);
        word(8);
        word(n - 16);
        word(n - 8);
    } else if (n >= 8 && n < 16) {
        word(0);
        word(n - 8);
    } else {
        std::memcpy(to, from, n);
    }
}

// The rounds of a field's reading, which every reader of a field shares.
// At the end of the text a read gives 26, which is dropped, and the line
// ends: true there (and the field is over).
inline bool atTextEnd(TextWindow& w) {
    if (w.next != w.end || textMore())
        return false;
    endedLine = false;
    return true;
}

// The one character after a run that is no plain one: a comma ends the
// field (and the line, where its end follows), any other is dropped. True
// where the field is over.
inline bool takeOtherCharacter(TextWindow& w) {
    if (*w.next++ != ',')
        return false;
    endedLine = textEoln();
    return true;
}

// After each round: a line end there ends the field. True where it did.
inline bool lineEndsField() {
    if (!textEoln())
        return false;
    endedLine = false;
    return true;
}

// The rest of a UTF-8 list's field from its first byte beyond ASCII, whose
// characters in front (ASCII, a byte each) `field` holds: its bytes are
// kept, and its characters made from them at its end. Out of line: most
// fields never come here.
[[gnu::noinline]] void readUtf8Field(FixedString<50>& field) {
    TextWindow& w = textWindow;
    for (std::size_t i = 0; i < field.size(); ++i)
        lastField.bytes[i] = field.chars[i];
    lastField.size = field.length;
    for (;;) {
        if (atTextEnd(w))
            break;
        const unsigned char* run = w.next;
        const unsigned char* p = plainRunEnd(run, w.end, true);
        if (p != run) {
            // The bytes after the room for 50 characters are read and dropped.
            auto n = static_cast<std::size_t>(p - run);
            std::size_t room = sizeof lastField.bytes - lastField.size;
            n = n < room ? n : room;
            std::memcpy(lastField.bytes + lastField.size, run, n);
            lastField.size = static_cast<std::uint8_t>(lastField.size + n);
            w.next = p;
        } else if (takeOtherCharacter(w)) {
            break;
        }
        if (lineEndsField())
            break;
    }
    lastFieldKept = lastField.size != 0;
    std::size_t used = 0;
    field.length = static_cast<std::uint8_t>(charset::utf8ToCp437({lastField.bytes, lastField.size},
                                                                  field.chars, sizeof field.chars,
                                                                  lastField.starts, &used));
    lastField.used = static_cast<std::uint8_t>(used);
    lastField.length = field.length;
}

} // namespace

// The bytes of characters beyond ASCII are all 128 or more, so the same rule
// finds the same fields in both character sets, and a field of ASCII is the
// same in both. Before its first byte beyond ASCII is read, the text reading
// has told the character set (files/text/text_reading.h): in a UTF-8 list the
// field's bytes are kept from there on, and its characters are made from
// them at its end.
//
// The characters are taken from the reading's window in runs: a run of
// plain characters in one step, then the one character after it by the
// rule. A line end can only come after a run (a plain character is never
// one), so the test is made once for each run.
namespace {
void readFieldInto(FixedString<50>& field) {
    field.length = 0;
    lastField.size = 0;
    lastFieldKept = false;
    lastField.length = 0;
    TextWindow& w = textWindow;
    for (;;) {
        // Every round reads: a run of plain characters, or one other.
        if (atTextEnd(w))
            return;
        const unsigned char* run = w.next;
        const unsigned char* p = plainRunEnd(run, w.end, w.beyondAsciiPlain);
        if (p != run) {
            // The characters after the field's 50th are read and dropped.
            auto n = static_cast<std::size_t>(p - run);
            std::size_t room = sizeof field.chars - field.length;
            n = n < room ? n : room;
            copyRun(field.chars + field.length, run, n);
            field.length = static_cast<std::uint8_t>(field.length + n);
            w.next = p;
            // Most runs end at the field's comma: taken here, as the next
            // round would take it.
            if (p != w.end && *p == ',') {
                takeOtherCharacter(w);
                return;
            }
        } else if (*run >= 0x80) {
            // The first byte beyond ASCII of a UTF-8 list.
            readUtf8Field(field);
            return;
        } else if (takeOtherCharacter(w)) {
            return; // else a control character or '"', dropped
        }
        if (lineEndsField())
            return;
    }
}

} // namespace

FixedString<50> readField() {
    FixedString<50> field;
    readFieldInto(field);
    return field;
}

namespace {

// parseDigits of the next field, read as readField reads it: the digits
// among its first five characters, taken as the field is read. The grade
// fields are most of a list.
std::uint8_t readGradeField() {
    lastField.size = 0;
    lastFieldKept = false;
    lastField.length = 0;
    TextWindow& w = textWindow;
    // The grade as the program writes it: up to three digits, then the comma
    // or the CR of the line's end, in view. Its value is the digits', as
    // parseDigits keeps them in a byte; any other field goes by the rule.
    {
        const unsigned char* p = w.next;
        const unsigned char* end = w.end;
        std::uint8_t value = 0;
        const unsigned char* q = p;
        for (; q < end && q < p + 3 && *q >= '0' && *q <= '9'; ++q)
            value = static_cast<std::uint8_t>(value * 10 + (*q - '0'));
        if (q != p && q < end && (*q == ',' || *q == 13)) {
            if (*q == ',') {
                w.next = q + 1;
                endedLine = textEoln();
            } else {
                w.next = q; // the line ends here: the CR is the next field's
                endedLine = false;
            }
            return value;
        }
    }
    char first[5];
    std::size_t kept = 0;
    for (;;) {
        if (atTextEnd(w))
            break;
        const unsigned char* run = w.next;
        const unsigned char* p = run;
        const unsigned char* end = w.end;
        const std::uint8_t plain = w.beyondAsciiPlain ? 3 : 1;
        for (; p < end && (byteKinds.of[*p] & plain) != 0; ++p)
            if (kept < sizeof first)
                first[kept++] = static_cast<char>(*p);
        if (p != run) {
            w.next = p;
        } else if (*run >= 0x80) {
            // A UTF-8 list's character beyond ASCII: the field's characters
            // are made as readField makes them, after the first five read.
            FixedString<50> field(std::string_view(first, kept));
            readUtf8Field(field);
            return static_cast<std::uint8_t>(parseDigits(field));
        } else if (takeOtherCharacter(w)) {
            break;
        }
        if (lineEndsField())
            break;
    }
    return static_cast<std::uint8_t>(parseDigits({first, kept}));
}

} // namespace

namespace {
// From grades[n] on, the grades of the line as the program writes them: up
// to three digits and the comma, with the next field's digit after it, all
// in view. The digit in front is no line end, the one after the comma
// neither, so the line goes on and each field is its digits' value, as
// readGradeField gives it; the rest goes by readGradeField. How many grades
// there are then.
std::uint8_t readPlainGrades(std::uint8_t* grades, std::uint8_t n, std::uint8_t room) {
    TextWindow& w = textWindow;
    const unsigned char* p = w.next;
    const unsigned char* end = w.end;
    while (n < room && end - p >= 5) {
        if constexpr (std::endian::native == std::endian::little) {
            // Two digits, the comma and a digit, as one word (its first
            // byte lowest): each digit's byte is 0x30..0x3F, and stays so
            // with 6 added only when it is 0x30..0x39. Most grades have two.
            std::uint32_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0xF0FFF0F0u) == 0x302C3030u &&
                ((word + 0x06000606u) & 0xF000F0F0u) == 0x30003030u) {
                grades[n++] = static_cast<std::uint8_t>((p[0] - '0') * 10 + (p[1] - '0'));
                p += 3;
                continue;
            }
        }
        unsigned digit = p[0] - unsigned{'0'};
        if (digit > 9)
            break;
        unsigned value = digit;
        const unsigned char* q = p + 1;
        if (digit = *q - unsigned{'0'}; digit <= 9) {
            value = value * 10 + digit;
            ++q;
            if (digit = *q - unsigned{'0'}; digit <= 9) {
                value = value * 10 + digit;
                ++q;
            }
        }
        if (*q != ',' || q[1] - unsigned{'0'} > 9)
            break;
        grades[n++] = static_cast<std::uint8_t>(value);
        p = q + 1;
    }
    if (p != w.next) {
        w.next = p;
        lastField.size = 0;
        lastFieldKept = false;
        lastField.length = 0;
        endedLine = false;
    }
    return n;
}
} // namespace

std::uint8_t readGrades(std::uint8_t* grades, std::uint8_t room, bool& more) {
    std::uint8_t n = 0;
    for (;;) {
        n = readPlainGrades(grades, n, room);
        if (n >= room)
            break;
        if (textEoln()) {
            more = false;
            return n;
        }
        grades[n++] = readGradeField();
    }
    more = !textEoln();
    return n;
}

FieldPart lastFieldPart(std::size_t from, std::size_t width) {
    // A field of characters that all show as nothing (a zero-width space,
    // combining marks alone) is kept whole as its bytes, which stand for the
    // empty text: else its first save would write it empty.
    if (from == 0 && lastField.length == 0 && lastField.size > 0)
        return {{lastField.bytes, lastField.size}, 0};
    // A field of ASCII, or one of a code page 437 list, has no length here.
    if (from >= lastField.length)
        return {};
    std::size_t end = from + width < lastField.length ? from + width : lastField.length;
    std::uint8_t first = lastField.starts[from];
    std::uint8_t last = end < lastField.length ? lastField.starts[end] : lastField.used;
    // A character that shows as several letters and is cut, or a field of
    // ASCII only, keeps nothing: the text is written as it shows.
    if (first == charset::noStart || last == charset::noStart)
        return {};
    std::string_view bytes(lastField.bytes + first, last - first);
    if (charset::isAscii(bytes))
        return {};
    return {bytes, static_cast<std::uint8_t>(end - from)};
}

bool fieldIsSeparator(std::string_view field) {
    // The bytes are kept only for a field with characters beyond ASCII in a
    // UTF-8 list; every other field is its bytes. Their ASCII in front is
    // the field's, so the test only ever refuses what the field's text alone
    // would take.
    return startsWith(field, "---") &&
           (lastField.size == 0 || startsWith({lastField.bytes, lastField.size}, "---"));
}

bool fieldEndedLine() {
    return endedLine;
}

std::uint8_t readHeaderSection() {
    FixedString<50> field = readField();
    for (;;) {
        for (std::uint8_t tag = 1; tag <= 6; ++tag) {
            if (!startsWith(field, headerTag(tag)))
                continue;
            if (tag <= 3)
                storeHeaderText(tag, field);
            else
                field = readWorkLine(tag, field);
        }
        if (textReadError() != 0)
            return textReadError();
        if (fieldIsSeparator(field))
            return 0;
        // Without this the search for the separator would read empty fields
        // at the end of the file for ever.
        if (textEof())
            return 3;
        field = readField();
    }
}

void writeTrimmed(std::string_view text) {
    FixedString<50> t(text);
    while (!t.empty() && t.code(t.size()) <= 32)
        t.removeLast();
    writeOut(t);
}

void writeTrimmedLine(std::string_view text) {
    writeTrimmed(text);
    writeOutLineEnd();
}

namespace {
// The text without the blanks (and control characters) at its end.
std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// A prefix (a tag and its colon, a comma) and a text, trimmed together: the
// prefix keeps its end where the text has something left.
void writeTrimmedPair(std::string_view prefix, std::string_view text) {
    std::string_view kept = withoutTrailingBlanks(text);
    if (kept.empty()) {
        writeOut(withoutTrailingBlanks(prefix));
        return;
    }
    writeOut(prefix);
    writeOut(kept);
}
} // namespace

void writeTrimmedText(std::string_view prefix, std::string_view text, SourceView source) {
    if (!standsFor(source, text)) {
        writeTrimmedPair(prefix, text);
        return;
    }
    // The source's characters, then the padding that the load added.
    std::string_view padding = text.substr(source.covers);
    while (!padding.empty() && static_cast<unsigned char>(padding.back()) <= 32)
        padding.remove_suffix(1);
    std::string_view bytes = source.bytes;
    if (padding.empty())
        while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) <= 32)
            bytes.remove_suffix(1);
    if (bytes.empty()) {
        writeOut(withoutTrailingBlanks(prefix));
        return;
    }
    writeOut(prefix);
    writeOutUtf8(bytes);
    writeOut(padding);
}

namespace {
// Each cell as a student line has it: its comma and its number, 0..255,
// in the first `size` of four bytes.
struct CellText {
    char bytes[4];
    std::uint8_t size;
};
constexpr auto cellTexts = [] {
    std::array<CellText, 256> table{};
    for (unsigned g = 0; g < 256; ++g) {
        CellText& t = table[g];
        t.bytes[t.size++] = ',';
        if (g >= 100)
            t.bytes[t.size++] = static_cast<char>('0' + g / 100);
        if (g >= 10)
            t.bytes[t.size++] = static_cast<char>('0' + g / 10 % 10);
        t.bytes[t.size++] = static_cast<char>('0' + g % 10);
    }
    return table;
}();

// A student's grades as the line has them, made in one go from the table
// above: the most of a list's bytes, and all ASCII, which both character
// sets write as they are.
void writeGradeCells(const GradeCell* grades, std::uint8_t count) {
    char line[maxWorks * 4 + 4];
    std::size_t n = 0;
    for (std::uint8_t w = 0; w < count; ++w) {
        const CellText& t = cellTexts[grades[w]];
        std::memcpy(line + n, t.bytes, 4); // the room after the line takes the spare bytes
        n += t.size;
    }
    writeOutBytes({line, n});
}
} // namespace

void writeGradeListText(std::string_view today) {
    if (gradeList.charset == Charset::utf8) {
        setOutputCharset(Charset::utf8);
        if (gradeList.byteOrderMark)
            writeOutUtf8(charset::byteOrderMark);
    }
    for (std::uint8_t i = 1; i <= 3; ++i) {
        writeTrimmedText(join({headerTag(i), ":"}), headerText(i), sourceView(headerSource(i)));
        writeOutLineEnd();
    }
    writeTrimmedLine(join({"VAK:", gradeList.subject}));
    writeTrimmedLine(join({"KLAS:", gradeList.classCode}));

    writeTrimmed(join({kindName(ListKind::works), ":,,"}));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        writeTrimmedText(",", work(w).title, sourceView(work(w).titleSource));
    writeOutLineEnd();
    writeTrimmed("WEGING:,,");
    for (std::uint8_t w = 1; w <= workCount(); ++w) {
        writeOutChar(',');
        writeOutNumber(work(w).weight);
    }
    writeOutLineEnd();
    writeTrimmed(join({"DATUM:", today, ",,"}));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        writeTrimmedText(",", work(w).date, sourceView(work(w).dateSource));
    writeOutLineEnd();
    writeTrimmedLine(fill(20, '-'));

    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        const StudentRecord& st = student(s);
        writeTrimmedText("", st.label, sourceView(st.labelSource));
        writeTrimmedText(",", st.name, sourceView(st.nameSource));
        writeTrimmedText(",", st.extra, sourceView(st.extraSource));
        writeGradeCells(st.grades, workCount());
        writeOutLineEnd();
    }
    writeTrimmedLine(fill(20, '-'));
}
