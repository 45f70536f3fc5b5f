/*
 * Finds the student of the list that a table row means, or says why none can be taken. The
 * constructor copies the students with their comparison keys; match then looks a row up by number,
 * and by name only where no number counts. Each hit passes through taken, which notes the row's
 * line with the student. The answer thus depends on the rows matched before, and one matcher gives
 * out each student at most once.
 */
#include "tools/list/import/import_match.h"

#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/import/import_values.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/tables/table_file.h"

namespace {

// "Daan de Boer (1023), Anna Berg (1024)".
std::string named(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

StudentMatcher::StudentMatcher() {
    // Student numbers in the list start at 1, while the vector starts at 0; taken adds the 1 back.
    for (std::uint8_t s = 1; s <= studentCount(); ++s) {
        Known k;
        k.label = fromListText(student(s).label, student(s).labelSource);
        k.name = fromListText(student(s).name, student(s).nameSource);
        k.key = nameKey(k.name);
        k.words = wordsKey(k.key);
        students.push_back(k);
    }
}

bool StudentMatcher::knowsLabel(const std::string& label) const {
    std::string key = labelKey(label);
    // An empty key must not match, or a student without a label would make an empty label known.
    if (key.empty())
        return false;
    for (const Known& k : students)
        if (labelKey(k.label) == key)
            return true;
    return false;
}

std::uint8_t StudentMatcher::taken(std::size_t index, std::size_t line, std::string& why) {
    Known& k = students[index];
    if (k.line != 0) {
        why = fill(_("{1} ({2}) is also the student of line {3}: not taken twice"),
                   {k.name, k.label, std::to_string(k.line)});
        return 0;
    }
    k.line = line;
    return static_cast<std::uint8_t>(index + 1);
}

std::uint8_t StudentMatcher::match(const std::string& label, const std::string& name,
                                   std::size_t line, std::string& why, const std::string& held) {
    std::string key = nameKey(name);
    auto list = [&](const std::vector<std::size_t>& found) {
        std::vector<std::string> names;
        for (std::size_t i : found)
            names.push_back(students[i].name + " (" + students[i].label + ")");
        return named(names);
    };
    std::string number = labelKey(label);
    // A usable number settles the matter: each path in this block returns, so a wrong number never
    // falls through to the name search.
    if (numbers && !number.empty()) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < students.size(); ++i)
            if (labelKey(students[i].label) == number)
                found.push_back(i);
        if (found.size() == 1)
            return taken(found[0], line, why);
        if (found.size() > 1) {
            // Two students with one number: the name tells them apart.
            std::vector<std::size_t> same;
            for (std::size_t i : found)
                if (!key.empty() && students[i].key == key)
                    same.push_back(i);
            if (same.size() == 1)
                return taken(same[0], line, why);
            why = fill(_("the number {1} is that of {2}: it is not known which"),
                       {quotedPart(label), list(found)});
            return 0;
        }
        why = fill(_("the number {1} is no student's of the list"), {quotedPart(label)});
        // A name that is a student's is said, never taken: the number may be
        // a typing error, or another student of that name.
        for (const Known& k : students)
            if (!key.empty() && k.key == key)
                why += fill(_(" (the name is that of {1} with the number {2})"), {k.name, k.label});
        return 0;
    }
    if (key.empty()) {
        why = _("the row names no student: it has no number and no name");
        return 0;
    }
    std::string heldKey = nameKey(held);
    // A looser pass runs only when the stricter one found nobody. Two or more hits end the search,
    // since a looser comparison could not tell them apart.
    for (int pass = 0; pass < 3; ++pass) {
        // The words in their order first; then in any order, so that
        // "Jansen Zoë" finds Zoë Jansen too, where no one else has them;
        // then the name as the list shortened it.
        std::string words = wordsKey(key);
        // Students already taken are still counted. If one of two namesakes was matched by number,
        // a row with only that name stays ambiguous and is not given to the other by elimination.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < students.size(); ++i)
            if (pass == 0   ? students[i].key == key
                : pass == 1 ? students[i].words == words
                            : !heldKey.empty() && students[i].key == heldKey)
                found.push_back(i);
        if (found.size() == 1)
            return taken(found[0], line, why);
        if (found.size() > 1) {
            why = fill(_("the name {1} is that of {2}: it is not known which"),
                       {quotedPart(name), list(found)});
            return 0;
        }
    }
    why = fill(_("no student of the list is named {1}"), {quotedPart(name)});
    return 0;
}
