#pragma once
// The command line of kwanto-printer: the options that change a setting, and
// --help and --version.

#include "tools/printer/settings_file.h"

// The change the options ask for. --help and --version print and end the
// run; a wrong option or value fails (failure.h) before anything is written.
SettingsChange parseOptions(int argc, char** argv);
