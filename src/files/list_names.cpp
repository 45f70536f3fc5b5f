/*
 * Tests a bare name's two ends without regard to case, once the length check rules out overlap.
 */
#include "files/list_names.h"

#include "files/dos_paths.h"

bool hasListPattern(std::string_view name, std::string_view extension) {
    return name.size() >= listNamePrefix.size() + extension.size() &&
           sameIgnoringCase(name.substr(0, listNamePrefix.size()), listNamePrefix) &&
           sameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}
