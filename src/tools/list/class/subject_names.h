#pragma once
// The names of the school subjects by the codes that the lists carry in their
// file names (KLNE3B_.SDF: NE), for the heads of what shows several subjects:
// the common Dutch codes built in (NE Nederlands, WI Wiskunde, ...), extended
// or changed by the setting subject_names of kwanto.conf
// ("NT:Natuurkunde, LV:Levensbeschouwing"; files/platform_settings.h).

#include <string>
#include <string_view>

// The subject's name for a code as a list holds it ("NE", "N_" for a code of
// one letter; any case): the setting's where it names the code, else the
// built-in one, else the code itself as given, without its filling '_'.
std::string subjectName(std::string_view code);

// The code without its filling '_' and blanks, in capitals: "N_" gives "N".
std::string subjectCode(std::string_view code);
