/*
 * Joins and splits list file names; the split relies on fixed widths, which the join does not
 * check.
 */
#include "gradelist/list_name.h"

#include "files/list_names.h"

namespace {

constexpr std::size_t subjectSize = 2, classSize = 3;
constexpr std::size_t fullSize =
    listNamePrefix.size() + subjectSize + classSize + listNameExtension.size();

} // namespace

FixedString<12> listFileName(std::string_view subject, std::string_view classCode) {
    return join<12>({listNamePrefix, subject, classCode, listNameExtension});
}

bool isListFileName(std::string_view name) {
    // The pattern alone leaves the length open; the exact size is what makes the fixed offsets in
    // parseListFileName valid.
    return name.size() == fullSize && hasListPattern(name, listNameExtension);
}

bool parseListFileName(std::string_view name, ListNameParts& parts) {
    if (!isListFileName(name))
        return false;
    // In KLNE3B_.SDF, NE starts at offset 2 and 3B_ at 4.
    parts.subject = name.substr(listNamePrefix.size(), subjectSize);
    parts.classCode = name.substr(listNamePrefix.size() + subjectSize, classSize);
    return true;
}
