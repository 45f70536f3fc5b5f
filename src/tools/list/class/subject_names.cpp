/*
 * Turns a subject code from a list into a name to show. subjectName first brings the code to one
 * form with subjectCode, then looks in the setting through settingName, and then in the built-in
 * table. Codes in the setting pass through subjectCode as well, so both sides compare in the same
 * form. The setting is fetched and split again on each lookup; nothing is kept between calls.
 */
#include "tools/list/class/subject_names.h"

#include "files/platform_settings.h"
#include "tools/list/text/plain_text.h"

namespace {

struct SubjectName {
    std::string_view code, name;
};

// The codes that Dutch secondary schools commonly give their subjects.
constexpr SubjectName builtIn[] = {
    {"NE", "Nederlands"},
    {"EN", "Engels"},
    {"WI", "Wiskunde"},
    {"WA", "Wiskunde A"},
    {"WB", "Wiskunde B"},
    {"WC", "Wiskunde C"},
    {"WD", "Wiskunde D"},
    {"DU", "Duits"},
    {"FA", "Frans"},
    {"SP", "Spaans"},
    {"GS", "Geschiedenis"},
    {"AK", "Aardrijkskunde"},
    {"BI", "Biologie"},
    {"NA", "Natuurkunde"},
    {"SK", "Scheikunde"},
    {"NS", "Natuur- en scheikunde"},
    {"EC", "Economie"},
    {"BE", "Bedrijfseconomie"},
    {"LO", "Lichamelijke opvoeding"},
    {"KU", "Kunst"},
    {"CKV", "Culturele en kunstzinnige vorming"},
    {"MU", "Muziek"},
    {"BV", "Beeldende vorming"},
    {"TE", "Tekenen"},
    {"DR", "Drama"},
    {"LA", "Latijn"},
    {"GR", "Grieks"},
    {"IN", "Informatica"},
    {"MA", "Maatschappijleer"},
    {"MW", "Maatschappijwetenschappen"},
    {"FI", "Filosofie"},
    {"LV", "Levensbeschouwing"},
    {"GD", "Godsdienst"},
    {"TN", "Techniek"},
    {"NLT", "Natuur, leven en technologie"},
};

// The name that subject_names gives the code, or "" (the value is checked
// when the file is read).
std::string settingName(const std::string& code) {
    // Expects a code already normalised by subjectCode, since it is compared with a normalised key
    // below.
    const char* setting = platformSetting(Setting::subjectNames);
    if (setting == nullptr)
        return "";
    std::string_view text = setting;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view pair = text.substr(0, comma);
        // Without a further comma the rest becomes empty, which ends the loop after this last
        // pair.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        std::size_t colon = pair.find(':');
        // A pair without a colon is skipped, and the first pair with the code wins. The blank
        // after a comma, as in "NT:Natuurkunde, LV:Levensbeschouwing", disappears in subjectCode.
        if (colon != std::string_view::npos && subjectCode(pair.substr(0, colon)) == code)
            return std::string(trimmed(pair.substr(colon + 1)));
    }
    return "";
}

} // namespace

std::string subjectCode(std::string_view code) {
    std::string out;
    // Only a-z are raised, byte by byte and regardless of locale; other bytes pass unchanged.
    for (char c : code)
        if (c != '_' && c != ' ' && c != '\t')
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

std::string subjectName(std::string_view code) {
    std::string key = subjectCode(code);
    // An empty name in the setting counts as none, so the built-in table is still tried.
    if (std::string named = settingName(key); !named.empty())
        return named;
    for (const SubjectName& s : builtIn)
        if (s.code == key)
            return std::string(s.name);
    // A code of nothing but filling, such as "__", has an empty key and is returned as given.
    return key.empty() ? std::string(code) : key;
}
