#include "tools/list/class/subject_names.h"

#include <array>
#include <cctype>

namespace {

struct Subject {
    std::string_view code, name;
};

// The codes of the subjects as Dutch secondary schools commonly write them.
constexpr std::array<Subject, 37> subjects{{
    {"AK", "Aardrijkskunde"},
    {"AR", "Arabisch"},
    {"BI", "Biologie"},
    {"BV", "Beeldende vorming"},
    {"CH", "Chinees"},
    {"DR", "Drama"},
    {"DU", "Duits"},
    {"EC", "Economie"},
    {"EN", "Engels"},
    {"FA", "Frans"},
    {"FI", "Filosofie"},
    {"GD", "Godsdienst"},
    {"GR", "Grieks"},
    {"GS", "Geschiedenis"},
    {"IN", "Informatica"},
    {"IT", "Italiaans"},
    {"KU", "Kunst"},
    {"LA", "Latijn"},
    {"LO", "Lichamelijke opvoeding"},
    {"LV", "Levensbeschouwing"},
    {"MA", "Maatschappijleer"},
    {"MO", "Management en organisatie"},
    {"MU", "Muziek"},
    {"NA", "Natuurkunde"},
    {"NE", "Nederlands"},
    {"NS", "Natuur- en scheikunde"},
    {"RU", "Russisch"},
    {"SK", "Scheikunde"},
    {"SP", "Spaans"},
    {"TE", "Tekenen"},
    {"TU", "Turks"},
    {"WA", "Wiskunde A"},
    {"WB", "Wiskunde B"},
    {"WC", "Wiskunde C"},
    {"WD", "Wiskunde D"},
    {"WI", "Wiskunde"},
    {"ZW", "Zorg en welzijn"},
}};

} // namespace

std::string subjectName(std::string_view code) {
    std::string key;
    for (char c : code)
        if (c != '_' && c != ' ')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Subject& s : subjects)
        if (s.code == key)
            return std::string(s.name);
    return std::string(code);
}
