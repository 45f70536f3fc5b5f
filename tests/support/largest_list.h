#pragma once
// The largest grade list the program holds (40 students, 30 works), filled
// with every text at full width and grades drawn from a seed, so that each
// version is a different list of the same size. Used by the tests that break
// saves and loads on purpose.

#include <cstdint>
#include <string>

// Replaces the list in memory by version `version` of the largest list: the
// version number stands in the school text ("VERSIE <n>"), so a list read
// back from a file tells which version it is.
void fillLargestList(std::uint64_t seed, std::uint32_t version);

// The version named in the school text of the list in memory, or -1.
long versionOfList();

// "" when the list in memory is the given version as a save and a load give
// it back (texts without trailing blanks where the file drops them), else
// the first difference.
std::string differenceFromLargestList(std::uint64_t seed, std::uint32_t version);

// The name the list is saved under.
constexpr const char* largestListFile = "KLNE3B_.SDF";
