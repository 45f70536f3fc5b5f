#pragma once
// The names by which a grade list and its previous version are known,
// whatever the letter case: "KL", then subject and class, then ".SDF" for the
// list (KLNE3B_.SDF) and ".BAK" for its previous version (KLNE3B_.BAK).
//
// Only the pieces and the loose pattern KL*.SDF live here, in the file layer,
// because the output guard (files/output_guard.h) must know a list by its
// name without knowing the list. The list file's full form (KL, two
// characters of subject, three of class, .SDF) is made, parsed and recognised
// beside the list format in gradelist/list_name.h, which builds on this file:
// the list layer calls down to the file layer, never the other way round.

#include <string_view>

inline constexpr std::string_view listNamePrefix = "KL";
inline constexpr std::string_view listNameExtension = ".SDF";
inline constexpr std::string_view previousVersionExtension = ".BAK";

// KL, anything, then the extension, KL and the extension in any letter case:
// the pattern KL*.SDF (or KL*.BAK) of a bare file name.
bool hasListPattern(std::string_view name, std::string_view extension);
