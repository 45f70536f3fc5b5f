#include "tools/list/roster.h"

#include <algorithm>
#include <array>

#include "files/charset.h"
#include "i18n/messages.h"
#include "tools/list/text_encoding.h"

namespace {

using Row = std::vector<std::string>;
struct Record {
    Row fields;
    std::size_t line;
};

// The roster's text in UTF-8 and the name of the encoding it came in.
std::string decode(std::string_view bytes, std::string& encoding) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = "UTF-8 with BOM";
        return convertText(bytes.substr(3), "UTF-8", "UTF-8").text;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        // A spreadsheet's "Unicode text": iconv's UTF-16 reads the mark.
        encoding = "UTF-16";
        return convertText(bytes, "UTF-16", "UTF-8").text;
    }
    if (charset::isUtf8(bytes)) {
        encoding = "UTF-8";
        return std::string(bytes);
    }
    // What a spreadsheet in a Western European locale writes as "CSV".
    encoding = "Windows-1252";
    return convertText(bytes, "WINDOWS-1252", "UTF-8").text;
}

// Records of the text with the given separator (0: every line is one field),
// quotes as RFC 4180 has them: a quoted field may hold separators, line ends
// and doubled quotes. Any line end (CR LF, LF, CR) ends a record.
std::vector<Record> parse(std::string_view text, char separator, std::size_t maxRecords) {
    std::vector<Record> records;
    Record record{{std::string()}, 1};
    std::size_t line = 1;
    bool quoted = false;     // inside quotes
    bool fieldStart = true;  // nothing of this field read yet
    auto endRecord = [&] {
        records.push_back(std::move(record));
        record = Record{{std::string()}, line};
        fieldStart = true;
    };
    for (std::size_t i = 0; i < text.size() && records.size() < maxRecords; ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    record.fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                record.fields.back() += c;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++line;
            endRecord();
        } else if (separator != 0 && c == separator) {
            record.fields.emplace_back();
            fieldStart = true;
        } else if (c == '"' && fieldStart && separator != 0) {
            quoted = true;
            fieldStart = false;
        } else {
            record.fields.back() += c;
            if (c != ' ')
                fieldStart = false;
        }
    }
    if (records.size() < maxRecords &&
        (record.fields.size() > 1 || !record.fields.front().empty()))
        records.push_back(std::move(record));
    return records;
}

// Strips blanks and tabs at both ends only and returns a copy, so the result may outlive the text
// it came from.
std::string trimmed(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return std::string(text.substr(b, e - b));
}

bool blank(const Record& r) {
    return std::all_of(r.fields.begin(), r.fields.end(),
                       [](const std::string& f) { return trimmed(f).empty(); });
}

// The separator that splits the first rows into the same number of fields,
// more than one; 0 when none does (plain text). Rows of a CSV may differ in
// their count where a spreadsheet leaves trailing fields out, so the count
// that most rows share wins.
char detectSeparator(std::string_view text) {
    char best = 0;
    std::size_t bestScore = 0;
    for (char candidate : {';', '\t', ','}) {
        std::vector<Record> records = parse(text, candidate, 50);
        std::vector<std::size_t> counts;
        for (const Record& r : records)
            if (!blank(r))
                counts.push_back(r.fields.size());
        if (counts.empty())
            continue;
        std::size_t mode = 0, modeRows = 0;
        for (std::size_t c : counts) {
            auto n = static_cast<std::size_t>(std::count(counts.begin(), counts.end(), c));
            if (n > modeRows || (n == modeRows && c > mode)) {
                mode = c;
                modeRows = n;
            }
        }
        if (mode < 2)
            continue;
        if (modeRows > bestScore) {
            best = candidate;
            bestScore = modeRows;
        }
    }
    return best;
}

// Lowercase ASCII letters and digits only: "Student number" and
// "student_number" are "studentnumber", "Tussenvoegsel(s)" "tussenvoegsels".
std::string columnKey(std::string_view name) {
    // Bytes outside ASCII are dropped as well. A header of signs alone gives an empty key, which
    // headerKind and givenColumn both refuse to match, as otherwise two such headers would count
    // as equal.
    std::string key;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
    }
    return key;
}

enum Column : std::size_t { first, prefix, last, number, klass, columnKinds };

constexpr std::array<std::string_view, 9> firstNames = {
    "roepnaam", "voornaam", "voornamen", "firstname", "givenname", "forename", "", "", ""};
constexpr std::array<std::string_view, 9> prefixNames = {
    "tussenvoegsel", "tussenvoegsels", "voorvoegsel", "voorvoegsels", "prefix", "", "", "", ""};
constexpr std::array<std::string_view, 9> lastNames = {
    "achternaam", "lastname", "surname", "familyname", "naam", "name", "", "", ""};
constexpr std::array<std::string_view, 9> numberNames = {
    "leerlingnummer", "leerlingnr", "llnr", "nummer", "studentnumber", "studentid", "id", "", ""};
constexpr std::array<std::string_view, 9> classNames = {"klas", "class", "", "", "", "", "", "", ""};
constexpr std::array<const std::array<std::string_view, 9>*, columnKinds> columnNames = {
    &firstNames, &prefixNames, &lastNames, &numberNames, &classNames};

// The kind of column a header names, or columnKinds for none. Earlier names
// in a list win over later ones ("Achternaam" over "Naam"), see rank.
std::size_t columnKind(std::string_view header, std::size_t& rank) {
    std::string key = columnKey(header);
    if (key.empty())
        return columnKinds;
    for (std::size_t kind = 0; kind < columnKinds; ++kind)
        for (std::size_t i = 0; i < columnNames[kind]->size(); ++i)
            if (!(*columnNames[kind])[i].empty() && (*columnNames[kind])[i] == key) {
                rank = i;
                return kind;
            }
    return columnKinds;
}

// An empty text is no number; the search for a student number column relies on this to reject a
// column with a gap.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Blanks inside a name: runs become one blank.
std::string joinedName(const std::vector<std::string>& parts) {
    std::string name;
    for (const std::string& part : parts) {
        std::string t = trimmed(part);
        for (char c : t) {
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
            if (c == ' ' && (name.empty() || name.back() == ' '))
                continue;
            name += c;
        }
        if (!name.empty() && name.back() != ' ')
            name += ' ';
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

} // namespace

// Makes class codes comparable: blanks, tabs and underscores at the ends go and ASCII letters
// become capitals, so " 4a_" and "4A" are both "4A". Signs within the code stay and do count.
std::string classKey(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '_' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '_' || text[e - 1] == '\t'))
        --e;
    std::string key(text.substr(b, e - b));
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

Roster readRoster(std::string_view bytes, std::string_view classCode) {
    Roster roster;
    std::string text = decode(bytes, roster.encoding);
    roster.separator = detectSeparator(text);
    std::vector<Record> records = parse(text, roster.separator, static_cast<std::size_t>(-1));
    records.erase(std::remove_if(records.begin(), records.end(), blank), records.end());
    if (records.empty()) {
        roster.error = _("the roster holds no student");
        return roster;
    }

    // Which field holds what: from the header row, or guessed from the data.
    std::array<std::size_t, columnKinds> at;
    std::array<std::size_t, columnKinds> rankOf;
    at.fill(static_cast<std::size_t>(-1));
    rankOf.fill(static_cast<std::size_t>(-1));
    const Row& head = records.front().fields;
    for (std::size_t i = 0; i < head.size(); ++i) {
        std::size_t rank = 0;
        std::size_t kind = columnKind(trimmed(head[i]), rank);
        if (kind == columnKinds)
            continue;
        roster.header = true;
        if (rank < rankOf[kind]) {
            at[kind] = i;
            rankOf[kind] = rank;
        }
    }
    std::vector<std::size_t> nameColumns; // without a header: the text columns
    std::size_t firstRow = 0;
    if (roster.header) {
        firstRow = 1;
        if (at[first] == static_cast<std::size_t>(-1) && at[last] == static_cast<std::size_t>(-1)) {
            roster.error = _("the roster's header names no name column (Roepnaam, Voornaam, "
                             "First name, Achternaam, Last name, Naam or Name)");
            return roster;
        }
        for (Column c : {first, prefix, last})
            if (at[c] != static_cast<std::size_t>(-1))
                nameColumns.push_back(at[c]);
    } else {
        // No header: a column of whole numbers in every row is the student
        // number; every other column is part of the name, in roster order.
        std::size_t width = 0;
        for (const Record& r : records)
            width = std::max(width, r.fields.size());
        for (std::size_t i = 0; i < width; ++i) {
            bool numbers = true, any = false;
            for (const Record& r : records) {
                std::string f = i < r.fields.size() ? trimmed(r.fields[i]) : std::string();
                any = any || !f.empty();
                numbers = numbers && allDigits(f);
            }
            if (numbers && width > 1 && at[number] == static_cast<std::size_t>(-1))
                at[number] = i;
            else if (any)
                nameColumns.push_back(i);
        }
    }
    roster.numbered = at[number] != static_cast<std::size_t>(-1);
    roster.classColumn = at[klass] != static_cast<std::size_t>(-1);

    std::string wanted = classKey(classCode);
    auto field = [](const Record& r, std::size_t i) {
        return i < r.fields.size() ? trimmed(r.fields[i]) : std::string();
    };
    for (std::size_t k = firstRow; k < records.size(); ++k) {
        const Record& r = records[k];
        std::vector<std::string> parts;
        for (std::size_t i : nameColumns)
            parts.push_back(field(r, i));
        std::string name = joinedName(parts);
        if (name.empty())
            continue;
        ++roster.rows;
        if (roster.classColumn) {
            std::string klassText = field(r, at[klass]);
            if (std::find(roster.classes.begin(), roster.classes.end(), klassText) ==
                roster.classes.end())
                roster.classes.push_back(klassText);
            if (classKey(klassText) != wanted)
                continue;
        }
        roster.students.push_back({roster.numbered ? field(r, at[number]) : std::string(),
                                   name, r.line});
    }
    if (roster.rows == 0) {
        roster.error = _("the roster holds no student");
    } else if (roster.students.empty()) {
        std::string found;
        for (const std::string& c : roster.classes)
            found += (found.empty() ? "" : ", ") + (c.empty() ? std::string(_("(none)")) : c);
        roster.error = fill(_("the roster has no student of class {1} (classes in it: {2})"),
                            {wanted, found});
    }
    return roster;
}
