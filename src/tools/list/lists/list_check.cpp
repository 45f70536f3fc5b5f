#include "tools/list/lists/list_check.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "gradelist/sdf_file.h"
#include "gradelist/text.h"
#include "i18n/messages.h"
#include "tools/list/text/messages.h"
#include "tools/list/text/terminal_text.h"
#include "tools/list/text/text_encoding.h"

namespace {

// The characters a field keeps (readField of the list reader).
constexpr std::size_t fieldCapacity = 50;
// At most this many findings of one kind are told; the rest are counted.
constexpr std::size_t perKind = 10;

struct Field {
    std::string text;        // the kept characters, at most 50
    std::size_t length = 0;  // the characters the file's field holds (kept or not)
    std::size_t line = 0;    // where the field's text starts
    bool endedByComma = false;
    bool endedLine = false;  // a comma right before the line end: the line's empty last field
    bool droppedQuote = false;
    bool droppedControl = false;
    bool droppedLineFeed = false; // a bare LF in a file whose lines end with CR
};

class Scanner {
  public:
    explicit Scanner(std::string_view bytes) {
        // The program's reader: a UTF-8 list (a byte order mark, or strict
        // UTF-8 beyond ASCII up to character 26, where the text ends) is
        // read after its mark and counted in characters; any other file
        // byte for byte as code page 437.
        charset::FileScan scan;
        scan.feed(bytes.substr(0, bytes.find('\x1a')));
        utf8List = scan.charset() == Charset::utf8;
        if (scan.byteOrderMark())
            bytes.remove_prefix(charset::byteOrderMark.size());
        std::size_t eof = bytes.find('\x1a');
        data = bytes.substr(0, eof);
        // The first line end decides whether LF alone ends lines (see
        // textEoln of the program's reader).
        std::size_t firstEnd = data.find_first_of("\r\n");
        lfEndsLines = firstEnd != std::string_view::npos && data[firstEnd] == '\n';
        if (eof != std::string_view::npos) {
            std::string_view rest = bytes.substr(eof + 1);
            if (rest.find_first_not_of(" \r\n\t\x1a") != std::string_view::npos)
                lose("eof", lineAt(eof),
                     fill(_("character 26 ends the file for the program: the {1} bytes after it "
                            "are not read, and gone at the next save"),
                          {std::to_string(bytes.size() - eof - 1)}));
        }
    }

    CheckReport run() {
        checkEncoding();
        if (!headerSection())
            return finish();
        // The rest of the separator line.
        while (!eoln()) {
            Field f = readField();
            if (!f.text.empty())
                lose("ignored", f.line,
                     fill(_("\"{1}\" after the separator is ignored, and gone at the next save"),
                          {shown(f.text)}));
        }
        studentSection();
        return finish();
    }

  private:
    // ---- reading, as the program's reader does ------------------------------

    bool atEnd() const { return pos >= data.size(); }
    bool eoln() const {
        return atEnd() || data[pos] == '\r' || (data[pos] == '\n' && lfEndsLines);
    }
    std::uint8_t readChar() {
        if (atEnd())
            return 26;
        auto c = static_cast<std::uint8_t>(data[pos++]);
        // A line ends at CR LF or CR, and at LF where the file ends its
        // lines so; CR LF is one end.
        if (c == '\r' || (c == '\n' && lfEndsLines)) {
            if (c == '\r' && !atEnd() && data[pos] == '\n')
                ++pos;
            ++line;
        }
        return c;
    }

    Field readField() {
        Field f;
        f.line = line;
        if (takePlainField(f))
            return f;
        bool any = false;
        for (;;) {
            // A run of characters that the field keeps, taken at once: none of
            // them ends a line or the field, so only the end of the run is
            // looked at as each of them would be.
            if (std::size_t end = plainRunEnd(pos); end != pos) {
                if (!any) {
                    f.line = line;
                    any = true;
                }
                keepRun(f, data.substr(pos, end - pos));
                pos = end;
                if (eoln()) {
                    f.endedByComma = false;
                    f.endedLine = false;
                    break;
                }
                continue;
            }
            std::uint8_t c = readChar();
            if (c >= 32 && c != '"' && c != ',') {
                if (!any) {
                    f.line = line;
                    any = true;
                }
                // The 50 characters of a field are characters of the file.
                bool further = utf8List && (c & 0xC0) == 0x80;
                if (!further)
                    ++f.length;
                if (f.length <= fieldCapacity)
                    f.text += static_cast<char>(c);
            } else if (c == '"') {
                f.droppedQuote = true;
            } else if (c == '\n') {
                f.droppedLineFeed = !lfEndsLines;
            } else if (c != ',' && c != '\r' && c != 26) {
                f.droppedControl = true;
            }
            if (c == ',' || eoln()) {
                f.endedByComma = c == ',';
                f.endedLine = c == ',' && eoln();
                if (!any)
                    f.line = line;
                break;
            }
        }
        if (f.length > fieldCapacity)
            lose("long", f.line,
                 fill(_("a field of {1} characters: the program reads its first 50 (\"{2}\"), the "
                        "rest is gone at the next save"),
                      {std::to_string(f.length), shown(f.text)}));
        if (f.droppedQuote)
            lose("quote", f.line,
                 fill(_("double quotes are dropped (\"{1}\"), and a comma inside quotes still "
                        "separates fields"),
                      {shown(f.text)}));
        if (f.droppedControl)
            lose("control", f.line,
                 fill(_("control characters (such as tabs) are dropped from \"{1}\""),
                      {shown(f.text)}));
        if (f.droppedLineFeed)
            lose("linefeed", f.line,
                 fill(_("a line feed without a carriage return does not end the line, since the "
                        "file's lines end with CR LF: it is dropped and \"{1}\" goes on"),
                      {shown(f.text)}));
        return f;
    }

    // Most fields are a few plain characters and their comma: taken into f
    // in one step, with nothing to tell; false, and nothing read, for any
    // other.
    bool takePlainField(Field& f) {
        std::size_t end = plainRunEnd(pos);
        if (end >= data.size() || data[end] != ',' || end - pos > fieldCapacity)
            return false;
        std::string_view run = data.substr(pos, end - pos);
        f.text.assign(run);
        f.length = run.size();
        if (utf8List)
            for (char c : run)
                f.length -= (static_cast<std::uint8_t>(c) & 0xC0) == 0x80 ? 1 : 0;
        pos = end + 1;
        f.endedByComma = true;
        f.endedLine = eoln();
        return true;
    }

    // Passes a field that readField would take in one step (a few plain
    // characters and their comma), which has nothing to tell; false, and
    // nothing read, for any other. `empty` tells that it held nothing.
    bool skipPlainField(bool& empty) {
        std::size_t end = plainRunEnd(pos);
        if (end >= data.size() || data[end] != ',' || end - pos > fieldCapacity)
            return false;
        empty = end == pos;
        pos = end + 1;
        return true;
    }

    // Where the run of plain characters (32 and above but '"' and ',') from
    // byte i ends.
    std::size_t plainRunEnd(std::size_t i) const {
        auto stopsRun = [](char ch) {
            auto c = static_cast<std::uint8_t>(ch);
            return c < 32 || c == '"' || c == ',';
        };
        // Most fields are short: their first bytes one at a time.
        for (std::size_t first = std::min(data.size(), i + 8); i < first; ++i)
            if (stopsRun(data[i]))
                return i;
        // Then eight bytes at a time, as the program's reader looks at a run:
        // each byte below 32, '"' or ',' marked by its high bit (the
        // standard tests of a word for a byte below a value and for a zero
        // byte, exact up to the first such byte).
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t every = 0x0101010101010101u, high = 0x8080808080808080u;
            for (; data.size() - i >= 8; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, data.data() + i, sizeof word);
                std::uint64_t quotes = word ^ ('"' * every), commas = word ^ (',' * every);
                std::uint64_t stops = ((word - 32 * every) & ~word & high) |
                                      ((quotes - every) & ~quotes & high) |
                                      ((commas - every) & ~commas & high);
                if (stops != 0)
                    return i + static_cast<std::size_t>(std::countr_zero(stops) >> 3);
            }
        }
        while (i < data.size() && !stopsRun(data[i]))
            ++i;
        return i;
    }
    // The run's characters counted into the field, its first 50 kept (each
    // byte as readField takes one).
    void keepRun(Field& f, std::string_view run) const {
        std::size_t i = 0;
        for (; i < run.size() && f.length <= fieldCapacity; ++i) {
            auto c = static_cast<std::uint8_t>(run[i]);
            if (!(utf8List && (c & 0xC0) == 0x80))
                ++f.length;
            if (f.length <= fieldCapacity)
                f.text += static_cast<char>(c);
        }
        if (!utf8List) {
            f.length += run.size() - i;
            return;
        }
        for (; i < run.size(); ++i)
            f.length += (static_cast<std::uint8_t>(run[i]) & 0xC0) != 0x80 ? 1 : 0;
    }

    // Whether a line ends at byte i: CR not followed by LF; LF after a CR,
    // or any LF where the file ends its lines with LF.
    bool endsLine(std::size_t i) const {
        if (data[i] == '\n')
            return lfEndsLines || (i > 0 && data[i - 1] == '\r');
        return data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n');
    }
    // Where the line that holds byte i ends: its CR or LF, or the end.
    std::size_t lineEndFrom(std::size_t i) const {
        return data.find_first_of(lfEndsLines ? std::string_view("\r\n") : std::string_view("\r"), i);
    }
    std::size_t lineAt(std::size_t offset) const {
        std::size_t n = 1;
        for (std::size_t i = 0; i < offset; ++i)
            n += endsLine(i) ? 1 : 0;
        return n;
    }

    // ---- the findings --------------------------------------------------------

    void add(const std::string& kind, std::size_t at, bool loss, std::string text) {
        std::size_t& n = counts[kind];
        if (loss)
            lossKinds.insert(kind);
        if (++n == 1)
            firstLine[kind] = at;
        if (n <= perKind)
            report.findings.push_back({at, loss, std::move(text), kind});
        else if (n == perKind + 1)
            moreOf.push_back(kind);
    }
    void lose(const std::string& kind, std::size_t at, std::string text) {
        add(kind, at, true, std::move(text));
    }
    void warn(const std::string& kind, std::size_t at, std::string text) {
        add(kind, at, false, std::move(text));
    }
    void refuse(std::uint8_t error, std::size_t at, std::string text) {
        report.refusal = error;
        lose("refused", at,
             fill(_("{1}: the program refuses the list (FOUT NUMMER {2})"),
                  {text, std::to_string(error)}));
    }

    // A text of the file as the program shows it, in UTF-8, with control
    // and bidi characters as U+FFFD (the output takes it to the terminal's
    // character set).
    std::string shown(std::string_view held) const {
        return terminalText(utf8List ? std::string(held) : convertText(held, "CP437", "UTF-8").text,
                            "UTF-8");
    }
    std::size_t characters(std::string_view held) const {
        return utf8List ? charset::charCount(held) : held.size();
    }
    std::string firstCharacters(std::string_view held, std::size_t n) const {
        return shown(utf8List ? utf8Prefix(held, n) : held.substr(0, n));
    }

    void checkCut(const Field& f, std::string_view what, std::size_t width) {
        std::size_t n = characters(f.text);
        if (f.length > fieldCapacity)
            return; // told as a long field already
        if (n > width)
            lose("cut", f.line,
                 fill(_("{1} \"{2}\" has {3} characters: the list keeps the first {4} (\"{5}\"), "
                        "the rest is gone at the next save"),
                      {what, shown(f.text), std::to_string(n), std::to_string(width),
                       firstCharacters(f.text, width)}));
    }

    // A code page 437 list with bytes that look like another code page: a
    // line that is UTF-8 in a file that is not UTF-8 as a whole, or bytes
    // that code page 437 shows as box-drawing and Greek letters where a
    // Windows code page has accented letters.
    void checkEncoding() {
        if (utf8List)
            return;
        // Lines of ASCII alone are never told: past the last byte beyond
        // ASCII, nothing is (and in a file of ASCII, nothing at all).
        if (charset::isAscii(data))
            return;
        std::size_t beyond = data.size();
        while (static_cast<unsigned char>(data[beyond - 1]) < 0x80)
            --beyond;
        std::size_t lineStart = 0, lineNo = 1;
        for (std::size_t i = 0; i < beyond; ++i) {
            auto c = static_cast<unsigned char>(data[i]);
            if (endsLine(i)) {
                ++lineNo;
                lineStart = i + 1;
                continue;
            }
            if (c < 0x80)
                continue;
            std::size_t end = lineEndFrom(i);
            std::string_view text = data.substr(
                lineStart, end == std::string_view::npos ? std::string_view::npos : end - lineStart);
            std::string message;
            if (charset::isUtf8(text)) {
                message = fill(_("\"{1}\" is UTF-8 (\"{2}\"), but other lines of the file are "
                                 "not, so the program reads the whole file as code page 437 and "
                                 "shows it as written here"),
                               {shown(text), text});
            } else if (std::any_of(text.begin(), text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) >= 0xB0; })) {
                message = fill(_("\"{1}\" looks like Windows-1252 or Latin-1 (\"{2}\"), but the "
                                 "program reads code page 437 and shows it as written here"),
                               {shown(text), convertText(text, "WINDOWS-1252", "UTF-8").text});
            }
            if (!message.empty())
                warn("codepage", lineNo, message);
            if (end == std::string_view::npos)
                break;
            i = end - 1;
        }
    }

    // ---- the header section --------------------------------------------------

    // The header up to its separator; false when the program refuses the list
    // before the students.
    bool headerSection() {
        Field field = readField();
        bool fresh = true;
        for (;;) {
            bool matched = false;
            for (std::size_t tag = 0; tag < 6; ++tag) {
                std::string_view name = headerTag(static_cast<std::uint8_t>(tag + 1));
                if (!startsWith(field.text, name))
                    continue;
                matched = true;
                if (tag < 3) {
                    headerText(name, field);
                } else {
                    Field last = workLine(tag, field);
                    field = last;
                    fresh = false;
                }
            }
            if (startsWith(field.text, "---"))
                break;
            if (!matched && fresh && !field.text.empty() && !startsWith(field.text, "VAK") &&
                !startsWith(field.text, "KLAS"))
                lose("ignored", field.line,
                     fill(_("\"{1}\" is no header line the program knows (SCHOOL, CURSUS, "
                            "DOCENT, VAK, KLAS, WERK, WEGING, DATUM, in capitals): ignored, and "
                            "gone at the next save"),
                          {shown(field.text)}));
            if (atEnd()) {
                refuse(3, line, _("no separator line (\"---\") after the header"));
                return false;
            }
            field = readField();
            fresh = true;
        }
        for (std::size_t w = 1; w <= report.works; ++w)
            if (!weightGiven[w - 1])
                warn("weight", weightLine,
                     fill(_("work {1} has no weight: it counts in no average"),
                          {std::to_string(w)}));
        return true;
    }

    void headerText(std::string_view tag, const Field& field) {
        std::string_view value = afterColon(field.text);
        std::string_view kept = headerValue(field.text);
        std::string_view skipped = value.substr(0, value.size() - kept.size());
        if (skipped.find_first_not_of(' ') != std::string_view::npos)
            lose("lead", field.line,
                 fill(_("the {1} text loses \"{2}\" in front: the program starts it at the first "
                        "letter or digit"),
                      {tag, shown(skipped)}));
        if (field.length <= fieldCapacity && characters(kept) > 20)
            lose("cut", field.line,
                 fill(_("the {1} text \"{2}\" has {3} characters: the list keeps the first 20 "
                        "(\"{4}\"), the rest is gone at the next save"),
                      {tag, shown(kept), std::to_string(characters(kept)),
                       firstCharacters(kept, 20)}));
        std::size_t& seen = headerLine[std::string(tag)];
        if (seen != 0)
            lose("again", field.line,
                 fill(_("a second {1} line: it replaces line {2}, which is gone at the next save"),
                      {tag, std::to_string(seen)}));
        seen = field.line;
    }

    // A WERK, WEGING or DATUM line after its tag field; returns the field the
    // header rules go on with.
    Field workLine(std::size_t tag, const Field& tagField) {
        Field second = readField();
        Field third = readField();
        // A line without work columns ends in its second comma: the third
        // field is then the next line's tag, as the program reads it too.
        auto skipped = [&](const Field& f) {
            if (!f.text.empty() && f.line == tagField.line)
                lose("ignored", f.line,
                     fill(_("\"{1}\" stands in column 2 or 3 of a work line, which the program "
                            "skips: ignored, and gone at the next save"),
                          {shown(f.text)}));
        };
        skipped(second);
        std::size_t column = 0, beyond = 0;
        Field field = third;
        while (!eoln()) {
            // Beyond the works table a plain field is only counted.
            if (bool empty = false; column >= maxWorks && skipPlainField(empty)) {
                ++column;
                beyond += empty ? 0 : 1;
                continue;
            }
            field = readField();
            ++column;
            if (field.text.empty())
                continue;
            if (column > maxWorks) {
                ++beyond;
                continue;
            }
            if (tag == 3)
                checkCut(field, _("the title"), 20);
            if (tag == 4) {
                weightGiven[column - 1] = true;
                weightLine = tagField.line;
                unsigned value = parseDigits(field.text);
                if (field.text != std::to_string(value))
                    lose("number", field.line,
                         fill(_("the weight \"{1}\" of work {2} reads as {3}"),
                              {shown(field.text), std::to_string(column), std::to_string(value)}));
            }
            if (tag == 5)
                checkCut(field, _("the date"), 8);
            report.works = std::max(report.works, column);
        }
        skipped(third);
        if (tag == 4 && weightLine == 0)
            weightLine = tagField.line;
        if (beyond > 0)
            lose("works", tagField.line,
                 column == 31
                     ? _("the line has 31 work columns: the program takes 30; column 31 is "
                         "ignored, and gone at the next save")
                     : fill(_("the line has {1} work columns: the program takes 30; columns 31 "
                              "to {1} are ignored, and gone at the next save"),
                            {std::to_string(column)}));
        return column == 0 ? field : Field{};
    }

    // ---- the student section -------------------------------------------------

    void studentSection() {
        for (;;) {
            Field label = readField();
            if (startsWith(label.text, "---")) {
                report.closed = true;
                break;
            }
            if (atEnd() && label.text.empty() && label.length == 0) {
                refuse(106, line,
                       _("the students have no closing separator line (\"---\"): the program "
                         "reads empty students up to the 41st and stops with \"MEER DAN 40 "
                         "LEERLINGEN !!!\""));
                return;
            }
            if (report.students == maxStudents) {
                refuse(106, label.line, _("a 41st student: \"MEER DAN 40 LEERLINGEN !!!\""));
                return;
            }
            ++report.students;
            Field name = studentFields(label);
            noteSameName(name);
            if (!studentGrades(label))
                return;
        }
        afterStudents();
    }

    // The name and the extra after a student's label, read as the program
    // reads them, with what it makes of a line of fewer fields; the name is
    // returned.
    Field studentFields(const Field& label) {
        if (!label.endedByComma)
            lose("fields", label.line,
                 fill(_("a student line with only one field: the program takes the name and "
                        "the rest from line {1}"),
                      {std::to_string(label.line + 1)}));
        Field name = readField();
        Field extra;
        if (!name.endedLine) {
            if (label.endedByComma && !name.endedByComma)
                lose("fields", name.line,
                     fill(_("a student line with two fields: the program takes the extra "
                            "from the start of line {1}"),
                          {std::to_string(name.line + 1)}));
            extra = readField();
        }
        checkCut(label, _("the label"), 20);
        checkCut(name, _("the name"), 20);
        checkCut(extra, _("the extra"), 7);
        return name;
    }

    // Two students of one name (ASCII letters in either case) are told.
    void noteSameName(const Field& name) {
        std::string key = shown(name.text);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        for (char& c : key)
            c = charset::lowerAscii(c);
        if (!key.empty()) {
            auto [it, inserted] = names.emplace(key, name.line);
            if (!inserted)
                warn("same", name.line,
                     fill(_("two students named \"{1}\", on lines {2} and {3}"),
                          {shown(name.text), std::to_string(it->second),
                           std::to_string(name.line)}));
        }
    }

    // The grades of a student line; false when the list is refused (more
    // than 30 of them).
    bool studentGrades(const Field& label) {
        std::size_t column = 0, lostGrades = 0;
        while (!eoln()) {
            ++column;
            if (column > maxWorks) {
                refuse(106, label.line,
                       _("more than 30 grades on a student line: \"MEER DAN 30 CIJFERS !!!\""));
                return false;
            }
            Field g = readField();
            grade(g, column);
            if (column > report.works && parseDigits(g.text) != 0)
                ++lostGrades;
        }
        if (lostGrades > 0)
            lose("beyond", label.line,
                 fill(ngettext("{1} grade beyond the {2} works of the list: gone at the next "
                               "save",
                               "{1} grades beyond the {2} works of the list: gone at the next "
                               "save",
                               lostGrades),
                      {std::to_string(lostGrades), std::to_string(report.works)}));
        return true;
    }

    // After the students: a list without any is refused, and what follows
    // the closing separator line is told.
    void afterStudents() {
        if (report.students == 0) {
            refuse(3, line, _("the list has no students"));
            return;
        }
        // Whatever follows the closing separator line is never read.
        std::size_t rest = pos;
        rest = std::min(lineEndFrom(rest), data.size());
        if (data.substr(rest).find_first_not_of(" \r\n\t") != std::string_view::npos)
            lose("after", line + 1,
                 _("the text after the closing separator line is not read, and gone at the next "
                   "save"));
    }

    void grade(const Field& g, std::size_t column) {
        const std::string& t = g.text;
        if (t.empty())
            return;
        unsigned value = parseDigits(t);
        bool plain = t.find_first_not_of("0123456789") == std::string::npos && t.size() <= 3 &&
                     std::stoul(t) == value;
        bool tenths = t.size() >= 3 && t.size() <= 4 && t[t.size() - 2] == '.' &&
                      t.find_first_not_of("0123456789.") == std::string::npos &&
                      std::count(t.begin(), t.end(), '.') == 1 && value <= 100;
        std::string work = std::to_string(column);
        if (!plain && !tenths)
            lose("grade", g.line,
                 value == 0 ? fill(_("the grade \"{1}\" (work {2}) reads as no grade"),
                                   {shown(t), work})
                            : fill(_("the grade \"{1}\" (work {2}) reads as {3} tenths"),
                                   {shown(t), work, std::to_string(value)}));
        else if (value > 100 && value < 255)
            warn("grade", g.line,
                 fill(_("the grade {1} (work {2}) is no grade the program knows: it counts as no "
                        "grade (it stays in the file)"),
                      {std::to_string(value), work}));
    }

    CheckReport finish() {
        for (const std::string& kind : moreOf)
            report.findings.push_back({0, lossKinds.count(kind) > 0,
                                       fill(_("and {1} more like line {2}"),
                                            {std::to_string(counts[kind] - perKind),
                                             std::to_string(firstLine[kind])}),
                                       kind});
        return report;
    }

    std::string_view data;
    std::size_t pos = 0, line = 1;
    bool utf8List = false;
    bool lfEndsLines = false;
    CheckReport report;
    std::map<std::string, std::size_t> counts, firstLine;
    std::vector<std::string> moreOf;
    std::set<std::string> lossKinds; // kinds of finding that lose something
    std::map<std::string, std::size_t> headerLine;
    std::map<std::string, std::size_t> names;
    bool weightGiven[maxWorks] = {};
    std::size_t weightLine = 0;
};

} // namespace

bool CheckReport::loss() const {
    return refusal != 0 || std::any_of(findings.begin(), findings.end(),
                                       [](const CheckFinding& f) { return f.loss; });
}

CheckReport checkList(std::string_view bytes) {
    Scanner scanner(bytes);
    return scanner.run();
}
