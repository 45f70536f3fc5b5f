#pragma once
// The output named by --device, checked as kwanto will open it at the print:
// a name that kwanto would refuse is refused now, with kwanto's reason and the
// error number it would show ("Fout nr.   3").

#include <string>

// Fails (failure.h) when kwanto would refuse the name: a grade list, the
// previous version of one or the settings file (5), a device that is not
// fitted (21), another drive than C: (15), a folder that is not there on drive
// C: or a character DOS refuses in a name (3). A name without a drive or a
// leading backslash is looked up in kwanto's current directory at the print,
// so only its characters are checked.
void checkOutputName(const std::string& name);

// The name is a file in the current directory: no drive, no folder, no
// device.
bool isBareFileName(const std::string& name);
