// kwanto-printer: shows and changes the printer settings that kwanto reads
// from the palmtop's system settings file C:\SYSTEM\PERMDATA.DAT, which lives
// at $KWANTO_DRIVE_C/SYSTEM/PERMDATA.DAT on this machine.
//
// A host tool beside the program: it writes the bytes that kwanto reads, at
// their offsets, and keeps every other byte of the file as it is. The command
// line is in command_line.cpp, the file in settings_file.cpp and what is shown
// in settings_report.cpp.

#include <csignal>
#include <iostream>

#include "files/platform_settings.h"
#include "files/system_log.h"
#include "i18n/messages.h"
#include "tools/printer/command_line.h"
#include "tools/printer/settings_file.h"
#include "tools/printer/settings_report.h"

int main(int argc, char** argv) {
    // A write past a file-size limit fails (EFBIG) and is reported, instead
    // of ending the tool with a hidden file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    openSystemLog("kwanto-printer");
    startMessages();
    SettingsChange change = parseOptions(argc, argv);
    if (change.checkConfig)
        return checkPlatformSettings("kwanto-printer", stdout);
    // Drive C: and the printer may come from the configuration files; one
    // that is wrong is told with its file and line, and nothing is done.
    std::string why;
    if (!loadPlatformSettings(why)) {
        std::cerr << "kwanto-printer: " << why << "\n";
        return 2;
    }
    tellSettingsNotes("kwanto-printer", stderr);
    if (argc > 1) {
        applyChange(change);
        std::cout << _("Written.") << "\n";
    }
    showSettings();
    return 0;
}
