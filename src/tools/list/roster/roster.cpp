#include "tools/list/roster/roster.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/text/text_encoding.h"
#include "tools/list/class/export_sheet.h"

namespace {

constexpr std::size_t none = StudentColumns::none;

std::string lineNote(std::size_t line, const std::string& text) {
    return fill(_("line {1}: {2}"), {std::to_string(line), text});
}

// Lowercase ASCII letters and digits only: "Student number" and
// "student_number" are "studentnumber", "Tussenvoegsel(s)" "tussenvoegsels".
std::string columnKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        char lower = charset::lowerAscii(c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            key += lower;
    }
    return key;
}

// The kinds of column a header names. "Naam" and "Name" alone are whole
// names, beside a first-name column the surname (see assignColumns).
enum Kind : std::size_t {
    fullKind, firstKind, prefixKind, lastKind, numberKind, classKind, nameOrLast, kinds
};

struct HeaderWord {
    std::string_view key;
    std::size_t kind;
};

// In order of preference within a kind: "Achternaam" before "Naam".
constexpr HeaderWord headerWords[] = {
    {"volledigenaam", fullKind}, {"leerlingnaam", fullKind},  {"naamleerling", fullKind},
    {"fullname", fullKind},      {"studentname", fullKind},   {"leerling", fullKind},
    {"student", fullKind},       {"leerlingen", fullKind},    {"namen", fullKind},
    {"names", fullKind},         {"students", fullKind},      {"roepnaam", firstKind},     {"voornaam", firstKind},
    {"voornamen", firstKind},    {"firstname", firstKind},    {"givenname", firstKind},
    {"forename", firstKind},     {"first", firstKind},        {"given", firstKind},
    {"tussenvoegsel", prefixKind}, {"tussenvoegsels", prefixKind}, {"voorvoegsel", prefixKind},
    {"voorvoegsels", prefixKind}, {"tussenv", prefixKind},    {"prefix", prefixKind},
    {"achternaam", lastKind},    {"geslachtsnaam", lastKind}, {"lastname", lastKind},
    {"surname", lastKind},       {"familyname", lastKind},    {"last", lastKind},
    {"family", lastKind},        {"naam", nameOrLast},        {"name", nameOrLast},
    {"stamnummer", numberKind},  {"leerlingnummer", numberKind}, {"leerlingnr", numberKind},
    {"stamnr", numberKind},      {"llnr", numberKind},        {"llnummer", numberKind},
    {"studentnumber", numberKind}, {"studentnr", numberKind}, {"studentid", numberKind},
    {"nummer", numberKind},      {"number", numberKind},      {"nr", numberKind},
    {"id", numberKind},          {"klas", classKind},         {"class", classKind},
    {"stamklas", classKind},     {"lesgroep", classKind},     {"groep", classKind},
    {"group", classKind},
};

// The word's kind and its place in headerWords (lower is preferred); kinds
// for a header that names none.
std::size_t headerKind(std::string_view header, std::size_t& rank) {
    std::string key = columnKey(header);
    for (std::size_t i = 0; i < std::size(headerWords); ++i)
        if (!key.empty() && headerWords[i].key == key) {
            rank = i;
            return headerWords[i].kind;
        }
    return kinds;
}

std::string trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return std::string(text.substr(b, e - b));
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string cell(const TableRow& r, std::size_t i) {
    return i < r.cells.size() ? trimmed(r.cells[i]) : std::string();
}

std::size_t widthOf(const Table& t) {
    std::size_t width = 0;
    for (const TableRow& r : t.rows)
        width = std::max(width, r.cells.size());
    return width;
}

// The columns of a row for a message: 1 "first", 2 "last", ...
std::string columnsSeen(const TableRow& row) {
    std::string out;
    for (std::size_t i = 0; i < row.cells.size(); ++i)
        out += (i == 0 ? "" : ", ") + std::to_string(i + 1) + " \"" +
               quotedPart(trimmed(row.cells[i]), 30) + "\"";
    return out;
}

// A column given on the command line, in the header row (by its text: the
// same letters and digits, whatever the case, blanks and underscores) or
// by its number from 1. none when it is not there.
std::size_t givenColumn(const std::string& choice, const TableRow* header, std::size_t width) {
    std::string t = trimmed(choice);
    if (allDigits(t)) {
        std::size_t n = t.size() > 5 ? 0 : std::stoul(t);
        return n >= 1 && n <= width ? n - 1 : none;
    }
    if (header == nullptr)
        return none;
    for (std::size_t i = 0; i < header->cells.size(); ++i)
        if (trimmed(header->cells[i]) == t ||
            (!columnKey(t).empty() && columnKey(header->cells[i]) == columnKey(t)))
            return i;
    return none;
}

// The columns of a --name-column given as several, separated by commas
// ("2,3": first name and surname), each trimmed; blank ones left out.
std::vector<std::string> columnChoices(const std::string& choice) {
    std::vector<std::string> out;
    std::size_t b = 0;
    while (b <= choice.size()) {
        std::size_t e = choice.find(',', b);
        if (e == std::string::npos)
            e = choice.size();
        if (!trimmed(choice.substr(b, e - b)).empty())
            out.push_back(trimmed(choice.substr(b, e - b)));
        b = e + 1;
    }
    return out;
}

// Whether a column is given by its header text, not by its number: only
// such a choice needs a header row to be found in.
bool namesAHeader(const std::string& choice) { return !choice.empty() && !allDigits(trimmed(choice)); }

// The header's columns by kind, the preferred word of each kind winning.
void assignColumns(const TableRow& header, StudentColumns& c) {
    std::array<std::size_t, kinds> at, rankOf;
    at.fill(none);
    rankOf.fill(none);
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        std::size_t rank = 0;
        std::size_t kind = headerKind(trimmed(header.cells[i]), rank);
        if (kind < kinds && rank < rankOf[kind]) {
            at[kind] = i;
            rankOf[kind] = rank;
        }
    }
    if (at[nameOrLast] != none) {
        if (at[firstKind] != none && at[lastKind] == none)
            at[lastKind] = at[nameOrLast];
        else if (at[firstKind] == none && at[fullKind] == none && at[lastKind] == none)
            at[fullKind] = at[nameOrLast];
    }
    c.fullName = at[fullKind];
    c.first = at[firstKind];
    c.prefix = at[prefixKind];
    c.last = at[lastKind];
    c.number = at[numberKind];
    c.klass = at[classKind];
    // Parts of the name are better than a whole name beside them.
    if (c.first != none || c.last != none)
        c.fullName = none;
}

bool namesAName(const StudentColumns& c) {
    return c.fullName != none || c.first != none || c.last != none || !c.named.empty();
}

// Words that stand between first names and surname (Dutch, and what
// neighbouring languages bring to Dutch schools).
constexpr std::string_view prefixWords[] = {
    "de",  "den", "der", "des", "het", "'t", "'s",  "te",   "ten", "ter",  "van", "vande",
    "vanden", "vander", "in", "op", "aan", "bij", "onder", "over", "uit", "voor", "la",
    "le",  "les", "du",  "da",  "di",  "del", "della", "dos", "das", "do",  "von", "vom",
    "zu",  "zum", "zur", "el",  "al",  "d'",  "l'",  "v.d.", "v/d", "vd"};

bool isPrefixWord(std::string_view word) {
    std::string lower;
    for (char c : word)
        lower += charset::lowerAscii(c);
    return std::find(std::begin(prefixWords), std::end(prefixWords), lower) !=
           std::end(prefixWords);
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!w.empty())
                out.push_back(std::move(w));
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        out.push_back(std::move(w));
    return out;
}

std::string joinWords(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        out += (out.empty() ? "" : " ") + w[i];
    return out;
}

// "Daan de" of "Boer, Daan de": first names, then the prefix at the end.
void splitFirstAndPrefix(std::string_view text, NameParts& p) {
    std::vector<std::string> w = words(text);
    std::size_t k = w.size();
    while (k > 1 && isPrefixWord(w[k - 1]))
        --k;
    p.first = joinWords(w, 0, k);
    p.prefix = joinWords(w, k, w.size());
}

// "M." of "Maximiliaan", "M.-A." of "Marie-Anne", "J.W." of "Jan Willem".
std::string initials(std::string_view first, bool onlyFirst) {
    std::string out;
    for (const std::string& w : words(first)) {
        std::string word;
        std::size_t b = 0;
        while (b <= w.size()) {
            std::size_t e = w.find('-', b);
            if (e == std::string::npos)
                e = w.size();
            std::string_view part = std::string_view(w).substr(b, e - b);
            if (!part.empty())
                word += (word.empty() ? "" : "-") +
                        std::string(part.substr(0, charset::firstCharSize(part))) + ".";
            b = e + 1;
        }
        out += word;
        if (onlyFirst)
            break;
    }
    return out;
}

// "v.d." for "van der", "van den" and "van de", as Dutch lists write them.
std::string shortPrefix(std::string_view prefix) {
    std::vector<std::string> w = words(prefix);
    if (w.size() == 2 && isPrefixWord(w[0]) && (w[0] == "van" || w[0] == "Van") &&
        (w[1] == "der" || w[1] == "den" || w[1] == "de"))
        return w[0].substr(0, 1) + ".d.";
    return std::string(prefix);
}

bool blankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Whether the row's name (joinedName of nameParts) is empty: whatever the
// columns, it is so exactly when every cell it is made of holds blanks only.
// cellAt(i) gives the row's cell i, empty beyond its last.
template <class CellAt>
bool nameIsBlank(const StudentColumns& c, CellAt cellAt) {
    if (!c.named.empty())
        return std::all_of(c.named.begin(), c.named.end(),
                           [&](std::size_t i) { return blankText(cellAt(i)); });
    if (c.fullName != none)
        return blankText(cellAt(c.fullName));
    for (std::size_t i : {c.first, c.prefix, c.last})
        if (i != none && !blankText(cellAt(i)))
            return false;
    return true;
}

std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// classKey(text) == key, without making the key of the text.
bool hasClassKey(std::string_view text, std::string_view key) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '_' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '_' || text[e - 1] == '\t'))
        --e;
    if (e - b != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = text[b + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != key[i])
            return false;
    }
    return true;
}

} // namespace

std::string classKey(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '_' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '_' || text[e - 1] == '\t'))
        --e;
    std::string key(text.substr(b, e - b));
    for (char& c : key)
        c = charset::upperAscii(c);
    return key;
}

namespace {

// The header row: the first of the top rows that names a name column, or
// holds every column given by its text (a school's export may have a title
// above it); else a first row that names other columns only. The columns it
// names go into c.
void findHeader(const Table& table, const RosterColumns& given,
                const std::vector<std::string>& names, bool textGiven, std::size_t width,
                StudentColumns& c) {
    for (std::size_t h = 0; h < std::min<std::size_t>(10, table.rows.size()); ++h) {
        StudentColumns probe;
        assignColumns(table.rows[h], probe);
        bool found = textGiven;
        for (const std::string& n : names)
            found = found && (!namesAHeader(n) || givenColumn(n, &table.rows[h], width) != none);
        for (const std::string* s : {&given.number, &given.klass})
            found = found && (!namesAHeader(*s) || givenColumn(*s, &table.rows[h], width) != none);
        if (found || (!textGiven && namesAName(probe))) {
            c = probe;
            c.headerRow = h;
            return;
        }
    }
    // A first row that names other columns only is a header all the same.
    if (!textGiven) {
        StudentColumns probe;
        assignColumns(table.rows.front(), probe);
        if (probe.number != none || probe.klass != none || probe.prefix != none) {
            c = probe;
            c.headerRow = 0;
        }
    }
}

// The columns the command line gives, by the header's text or by number
// from 1; false with c.error where the roster has no such column.
bool takeGivenColumns(const RosterColumns& given, const std::vector<std::string>& names,
                      const TableRow* header, const TableRow& shown, std::size_t width,
                      StudentColumns& c) {
    auto resolve = [&](const std::string& choice, std::size_t& into) {
        if (choice.empty())
            return true;
        std::size_t at = givenColumn(choice, header, width);
        if (at == none) {
            c.error = allDigits(trimmed(choice))
                          ? fill(_("the roster has no column {1}: it has {2} (its columns: {3})"),
                                 {trimmed(choice), std::to_string(width), columnsSeen(shown)})
                          : fill(_("the roster has no column \"{1}\" (its columns: {2})"),
                                 {quotedPart(trimmed(choice), 30), columnsSeen(shown)});
            return false;
        }
        into = at;
        return true;
    };
    for (const std::string& n : names) {
        std::size_t at = none;
        if (!resolve(n, at))
            return false;
        c.named.push_back(at);
    }
    if (!c.named.empty())
        c.fullName = c.first = c.prefix = c.last = none;
    return resolve(given.number, c.number) && resolve(given.klass, c.klass);
}

// No header: one name a line where the roster has one column; else a column
// of whole numbers in every row (so the first row is no header either) is
// the student number, and up to three more columns are the parts of the
// name. False where the columns say neither.
bool guessWithoutHeader(const Table& table, std::size_t width, StudentColumns& c) {
    if (width <= 1) {
        c.fullName = 0; // one name a line
        return true;
    }
    std::vector<std::size_t> text;
    std::size_t numbers = none;
    for (std::size_t i = 0; i < width; ++i) {
        bool digits = true, any = false;
        for (const TableRow& r : table.rows) {
            std::string f = cell(r, i);
            any = any || !f.empty();
            digits = digits && allDigits(f);
        }
        if (digits && numbers == none && c.number == none)
            numbers = i;
        else if (any && i != c.number && i != c.klass)
            text.push_back(i);
    }
    if ((numbers != none || c.number != none) && !text.empty() && text.size() <= 3) {
        if (c.number == none)
            c.number = numbers;
        c.named = text;
        return true;
    }
    return false;
}

} // namespace

StudentColumns findStudentColumns(const Table& table, const RosterColumns& given) {
    StudentColumns c;
    if (table.rows.empty())
        return c;
    const std::size_t width = widthOf(table);
    std::vector<std::string> names = columnChoices(given.name);
    bool textGiven = namesAHeader(given.number) || namesAHeader(given.klass) ||
                     std::any_of(names.begin(), names.end(), namesAHeader);
    findHeader(table, given, names, textGiven, width, c);
    const TableRow* header = c.headerRow == none ? nullptr : &table.rows[c.headerRow];
    const TableRow& shown = header != nullptr ? *header : table.rows.front();
    if (!takeGivenColumns(given, names, header, shown, width, c))
        return c;
    // Columns given by number, and no header known: a first row whose
    // student number is no number where every other row has one is the
    // header all the same.
    if (header == nullptr && c.number != none && table.rows.size() > 1 &&
        !allDigits(cell(table.rows.front(), c.number)) &&
        std::all_of(table.rows.begin() + 1, table.rows.end(), [&](const TableRow& r) {
            return cell(r, c.number).empty() || allDigits(cell(r, c.number));
        }))
        c.headerRow = 0;
    if (namesAName(c) || (header == nullptr && guessWithoutHeader(table, width, c)))
        return c;
    c.error = fill(_("no column of the roster is known as the name (its columns: {1}): say "
                     "which with --name-column, and the others with --number-column and "
                     "--class-column, by the header's text or by number from 1"),
                   {columnsSeen(shown)});
    return c;
}

NameParts splitName(std::string_view name) {
    NameParts p;
    std::vector<std::string> w = words(name);
    if (w.empty())
        return p;
    std::size_t k = w.size() - 1;
    while (k > 1 && isPrefixWord(w[k - 1]))
        --k;
    p.first = joinWords(w, 0, k);
    p.prefix = joinWords(w, k, w.size() - 1);
    p.last = w.back();
    return p;
}

NameParts nameParts(const TableRow& row, const StudentColumns& c) {
    std::string whole;
    if (!c.named.empty()) {
        for (std::size_t i : c.named)
            whole += (whole.empty() ? "" : " ") + cell(row, i);
    } else if (c.fullName != none) {
        whole = cell(row, c.fullName);
    } else {
        NameParts p;
        if (c.first != none)
            p.first = joinedName({cell(row, c.first), "", ""});
        if (c.prefix != none)
            p.prefix = joinedName({cell(row, c.prefix), "", ""});
        if (c.last != none)
            p.last = joinedName({cell(row, c.last), "", ""});
        return p;
    }
    // "Boer, Daan de": the surname first, as school systems sort names.
    std::size_t comma = whole.find(',');
    if (comma != std::string::npos && whole.find(',', comma + 1) == std::string::npos &&
        !trimmed(whole.substr(0, comma)).empty() && !trimmed(whole.substr(comma + 1)).empty()) {
        NameParts p;
        p.last = joinedName({trimmed(whole.substr(0, comma)), "", ""});
        splitFirstAndPrefix(whole.substr(comma + 1), p);
        p.surnameFirst = true;
        return p;
    }
    return splitName(whole);
}

std::string joinedName(const NameParts& parts) {
    std::string name;
    for (const std::string* part : {&parts.first, &parts.prefix, &parts.last})
        for (const std::string& w : words(*part))
            name += (name.empty() ? "" : " ") + w;
    return name;
}

std::string shortenedName(const NameParts& parts, std::size_t width) {
    std::string prefix = joinedName({parts.prefix, "", ""});
    const NameParts candidates[] = {
        parts,
        {initials(parts.first, false), parts.prefix, parts.last},
        {initials(parts.first, true), parts.prefix, parts.last},
        {initials(parts.first, true), shortPrefix(prefix), parts.last},
        {"", parts.prefix, parts.last},
        {"", shortPrefix(prefix), parts.last},
    };
    for (const NameParts& c : candidates) {
        std::string name = joinedName(c);
        if (charset::charCount(name) <= width)
            return name;
    }
    std::string cut(utf8Prefix(joinedName({"", parts.prefix, parts.last}), width));
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut;
}

namespace {

// Why a table is no roster before its columns are looked at: it could not
// be read, it is an export of a list, or it is empty; "" for none of these.
std::string refusal(const Table& table) {
    if (!table.error.empty())
        return table.error;
    if (isOwnExport(table))
        return _("this is a list's export by kwanto-list, not a roster: bring its grades "
                 "back with 'kwanto-list import LIST FILE'");
    if (table.rows.empty())
        return _("the roster holds no student");
    return "";
}

// What the rows above the students say: lines above the header, or a first
// row of texts taken as a student where the columns were given by number.
void headNotes(const Table& table, const RosterOptions& options, const StudentColumns& c,
               Roster& roster) {
    if (c.headerRow != none && c.headerRow > 0)
        roster.notes.push_back(fill(_("lines {1}-{2}, above the header row, are no students"),
                                    {std::to_string(table.rows.front().line),
                                     std::to_string(table.rows[c.headerRow].line - 1)}));

    // Columns given by number only: a first row of texts may be a header
    // that names its columns in words no list here has.
    if (!roster.header && !options.columns.name.empty() && table.rows.size() > 1) {
        std::string first = joinedName(nameParts(table.rows.front(), c));
        if (!first.empty())
            roster.notes.push_back(lineNote(
                table.rows.front().line,
                fill(_("the first row is taken as a student (\"{1}\"); if it is the header, "
                       "give the columns by its texts"),
                     {quotedPart(first)})));
    }
}

// What a student's name calls for: the surname written first, or a letter
// that the file's encoding lost.
void nameNotes(const Table& table, const TableRow& r, const StudentColumns& c,
               const NameParts& parts, const std::string& name, Roster& roster) {
    if (parts.surnameFirst)
        roster.notes.push_back(
            lineNote(r.line, fill(_("the name \"{1}\" has the surname first: written as \"{2}\""),
                                  {quotedPart(cell(r, c.named.empty() ? c.fullName : c.named[0])),
                                   quotedPart(name)})));
    if (table.encoding == "Windows-1252" && name.find('?') != std::string::npos)
        roster.notes.push_back(lineNote(
            r.line, fill(_("the name \"{1}\" has a '?', which a spreadsheet writes for a "
                           "letter that Windows-1252 lacks: save the roster as CSV (UTF-8) "
                           "to keep that letter"),
                         {quotedPart(name)})));
    else if (name.find("\xEF\xBF\xBD") != std::string::npos)
        roster.notes.push_back(
            lineNote(r.line, fill(_("the name \"{1}\" has a character that could not be read"),
                                  {quotedPart(name)})));
}

// A workbook's cell that holds no value (a formula saved without it, a
// truth or error value) would become a name, number or class as its text
// ("TRUE", "#REF!"): the roster is refused, naming the cell; "" for a cell
// with a value, or no such column.
std::string noValueAt(const Table& table, const TableRow& r, std::size_t column) {
    return column == none || table.odd.empty() ? std::string() : noValue(table, r, column);
}

// The refusal of a row for its class cell, or for a name cell of a row of
// the wanted class (only the class of any other row is read); "" for none.
// Only a workbook has such cells: a text table is looked at no further.
std::string noValueOfRow(const Table& table, const TableRow& r, const StudentColumns& c,
                         const std::string& wanted) {
    if (table.odd.empty())
        return "";
    if (std::string why = noValueAt(table, r, c.klass); !why.empty())
        return why;
    if (c.klass != none && classKey(cell(r, c.klass)) != wanted)
        return "";
    std::vector<std::size_t> columns = c.named;
    columns.insert(columns.end(), {c.fullName, c.first, c.prefix, c.last});
    for (std::size_t i : columns)
        if (std::string why = noValueAt(table, r, i); !why.empty())
            return why;
    return "";
}

// The students' rows: each row with a name is one of the roster; those of
// the wanted class are taken, up to the most asked for. With `counted`, the
// rows were chosen by a RosterFilter, which counted all of them and found
// their classes: those are not counted here again.
void takeStudents(const Table& table, const RosterOptions& options, const StudentColumns& c,
                  const std::string& wanted, bool counted, Roster& roster) {
    std::size_t firstRow = roster.header ? c.headerRow + 1 : 0;
    std::map<std::string, std::size_t> numberLines;
    std::set<std::string, std::less<>> classesSeen;
    for (std::size_t k = firstRow; k < table.rows.size(); ++k) {
        const TableRow& r = table.rows[k];
        // The class is known before the name is made: the name is made only
        // for a row that is taken.
        auto cellAt = [&](std::size_t i) {
            return i < r.cells.size() ? std::string_view(r.cells[i]) : std::string_view();
        };
        if (std::string why = noValueOfRow(table, r, c, wanted); !why.empty()) {
            roster.error = why;
            return;
        }
        if (nameIsBlank(c, cellAt)) {
            roster.notes.push_back(lineNote(r.line, _("a row without a name is no student")));
            continue;
        }
        if (!counted)
            ++roster.rows;
        if (roster.classColumn) {
            std::string_view klassText = trimmedView(cellAt(c.klass));
            if (!counted && classesSeen.insert(std::string(klassText)).second)
                roster.classes.emplace_back(klassText);
            if (!hasClassKey(klassText, wanted))
                continue;
        }
        if (options.maxStudents != 0 && roster.students.size() == options.maxStudents) {
            roster.stopped = true;
            break;
        }
        if (std::string why = noValueAt(table, r, c.number); !why.empty()) {
            roster.error = why;
            return;
        }
        std::string number = roster.numbered ? cell(r, c.number) : std::string();
        if (!number.empty()) {
            auto [at, fresh] = numberLines.emplace(number, r.line);
            if (!fresh)
                roster.notes.push_back(lineNote(
                    r.line, fill(_("the student number {1} is that of line {2} too"),
                                 {quotedPart(number, 30), std::to_string(at->second)})));
        }
        NameParts parts = nameParts(r, c);
        std::string name = joinedName(parts);
        nameNotes(table, r, c, parts, name, roster);
        roster.students.push_back({number, name, r.line, parts});
    }
}

} // namespace

Roster readRoster(const Table& table, const RosterOptions& options) {
    return readRoster(table, options, nullptr);
}

Roster readRoster(const Table& table, const RosterOptions& options, const RosterFilter* filter) {
    // The rows a filter left out were counted there, with their classes.
    const bool counted = filter != nullptr && filter->filtered();
    Roster roster;
    roster.encoding = table.encoding;
    roster.separator = table.separator;
    roster.notes = table.notes;
    roster.error = refusal(table);
    if (!roster.error.empty())
        return roster;
    StudentColumns c = findStudentColumns(table, options.columns);
    if (!c.error.empty()) {
        roster.error = c.error;
        return roster;
    }
    roster.header = c.headerRow != none;
    roster.numbered = c.number != none;
    roster.classColumn = c.klass != none;
    headNotes(table, options, c, roster);
    std::string wanted = classKey(options.classCode);
    takeStudents(table, options, c, wanted, counted, roster);
    if (!roster.error.empty())
        return roster;
    if (counted) {
        roster.rows = filter->rows();
        roster.classes = filter->classes();
    }
    if (roster.rows == 0) {
        roster.error = _("the roster holds no student");
    } else if (roster.students.empty()) {
        std::string found;
        for (const std::string& k : roster.classes)
            found += (found.empty() ? "" : ", ") + (k.empty() ? std::string(_("(none)")) : k);
        roster.error = fill(_("the roster has no student of class {1} (classes in it: {2})"),
                            {wanted, found});
    }
    return roster;
}

Roster readRoster(std::string_view bytes, std::string_view classCode) {
    RosterOptions options;
    options.classCode = std::string(classCode);
    return readRoster(readTableBytes(std::string(bytes), "roster", TableOptions{}), options);
}

RosterFilter::RosterFilter(const RosterOptions& given)
    : options(given), wanted(classKey(given.classCode)), slots(64, 0) {}

std::uint64_t RosterFilter::keyOf(std::string_view klass) {
    if (klass.size() > 7)
        return 0;
    std::uint64_t key = static_cast<std::uint64_t>(klass.size() + 1) << 56;
    for (std::size_t i = 0; i < klass.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(klass[i])) << (8 * i);
    return key;
}

std::size_t RosterFilter::slotOf(std::string_view klass, std::uint64_t key) const {
    std::uint64_t hash = key;
    if (key == 0) {
        hash = 14695981039346656037u; // FNV-1a
        for (char c : klass)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    hash *= 0x9E3779B97F4A7C15u;
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash >> 32) & mask;
    while (slots[at] != 0 && (keys[slots[at] - 1] != key ||
                              (key == 0 && found[slots[at] - 1] != klass)))
        at = (at + 1) & mask;
    return at;
}

void RosterFilter::restart() {
    state = State::head;
    head.rows.clear();
    headerAt = StudentColumns::none;
    columns = StudentColumns{};
    counted = taken = 0;
    stopped = false;
    found.clear();
    keys.clear();
    ofClass.clear();
    last = 0;
    slots.assign(64, 0);
}

bool RosterFilter::keep(const std::vector<std::string_view>& cells, std::size_t line) {
    if (state == State::all)
        return true;
    if (state == State::streaming)
        return take(cells);
    // The first rows, kept whole, until a header row that names the name
    // and the four rows an own export is known by: the columns are then
    // those that the whole table gives (findStudentColumns looks no further
    // for such a header).
    TableRow row{{cells.begin(), cells.end()}, line};
    head.rows.push_back(std::move(row));
    const RosterColumns& given = options.columns;
    if (!given.name.empty() || !given.number.empty() || !given.klass.empty()) {
        state = State::all;
        return true;
    }
    if (headerAt == StudentColumns::none) {
        StudentColumns probe;
        assignColumns(head.rows.back(), probe);
        if (namesAName(probe))
            headerAt = head.rows.size() - 1;
        else if (head.rows.size() >= 10)
            state = State::all;
    }
    if (headerAt == StudentColumns::none || head.rows.size() < 4)
        return true;
    columns = findStudentColumns(head, given);
    if (!columns.error.empty() || columns.headerRow != headerAt) {
        state = State::all;
        return true;
    }
    state = State::streaming;
    std::vector<std::string_view> views;
    for (std::size_t k = headerAt + 1; k < head.rows.size(); ++k) {
        views.assign(head.rows[k].cells.begin(), head.rows[k].cells.end());
        take(views);
    }
    return true;
}

// A row after the header, as readRoster will count it: kept where it
// is of the class or has no name.
bool RosterFilter::take(const std::vector<std::string_view>& cells) {
    if (stopped)
        return false;
    auto cellAt = [&](std::size_t i) {
        return i < cells.size() ? cells[i] : std::string_view();
    };
    if (nameIsBlank(columns, cellAt))
        return true;
    ++counted;
    if (columns.klass != StudentColumns::none) {
        std::string_view klass = trimmedView(cellAt(columns.klass));
        // A school's roster comes sorted by class: most rows have the
        // class of the row before.
        std::uint64_t key = keyOf(klass);
        if (!found.empty() && keys[last] == key && (key != 0 || found[last] == klass)) {
            // found already
        } else if (std::size_t at = slotOf(klass, key); slots[at] == 0) {
            found.emplace_back(klass);
            keys.push_back(key);
            ofClass.push_back(hasClassKey(klass, wanted));
            slots[at] = static_cast<std::uint32_t>(found.size());
            // Never more than half full, so that a class is found in a few
            // steps.
            if (2 * found.size() > slots.size()) {
                slots.assign(2 * slots.size(), 0);
                for (std::size_t k = 0; k < found.size(); ++k)
                    slots[slotOf(found[k], keys[k])] = static_cast<std::uint32_t>(k + 1);
            }
            last = found.size() - 1;
        } else {
            last = slots[at] - 1;
        }
        if (!ofClass[last])
            return false;
    }
    // readRoster stops at the row of the class after maxStudents of them.
    if (options.maxStudents != 0 && ++taken > options.maxStudents)
        stopped = true;
    return true;
}
