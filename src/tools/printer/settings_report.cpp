/*
 * Prints the settings report on standard output. showSettings finds and reads the settings file
 * itself, so after a change it shows what the file now holds and not what was asked for. Text from
 * the file, the environment or a path goes through shown before it is printed. main loads the
 * platform settings first; the lines on PRN and AUX at the end depend on the settings in force and
 * not on the file.
 */
#include "tools/printer/settings_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "files/devices/device_settings.h"
#include "files/platform_settings.h"
#include "i18n/messages.h"
#include "printing/printer_settings.h"
#include "tools/printer/output_check.h"
#include "tools/printer/settings_file.h"

namespace fs = std::filesystem;

namespace {

// The bytes with control characters and bytes above 126 escaped (\e, \xHH),
// so that none reaches the terminal as it is. A backslash is doubled only
// where it is the escape of --init; a name shows it as the file holds it.
std::string shown(std::string_view bytes, bool doubleBackslash = false) {
    // Example: the bytes ESC, 'E' and 7 give \eE\x07. With doubleBackslash set, the result can be
    // given to --init again and yields the same bytes.
    std::string out;
    for (char ch : bytes) {
        // Without the cast a byte such as 0x9B could be negative, and would then print as more
        // than two hex digits.
        auto c = static_cast<unsigned char>(ch);
        // ESC is below 32 as well, so it has to be tested before the general case to get its short
        // form.
        if (c == 27) {
            out += "\\e";
        } else if (c == '\\' && doubleBackslash) {
            out += "\\\\";
        } else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A device setting as kwanto takes it (files/devices/device_settings.h), and where it
// comes from: `source` names the variable or the configuration file, nullptr
// for the default.
std::string settingFrom(const char* name, const char* source, std::string_view setting) {
    return source != nullptr ? fill(_("{1}  (from {2})"), {shown(setting), shown(source)})
                             : fill(_("{1}  (default; set {2} to change)"), {shown(setting), name});
}

const char* variableSource(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set, so the line then calls the value a
    // default.
    return v != nullptr && *v != '\0' ? name : nullptr;
}

// One line of the report.
void line(const std::string& text) { std::cout << localText(text) << "\n"; }

} // namespace

void showSettings() {
    std::optional<fs::path> drive = settingsPath();
    std::optional<std::string> file;
    fs::path path;
    int readError = 0;
    if (drive) {
        path = *drive;
        file = readSettingsFile(path, readError);
    }
    // TRANSLATORS: the lines of the report are aligned: each label fills 15
    // columns after two blanks, and the lines of a label's second line start
    // at the 18th column.
    line(_("Printer settings of kwanto"));
    // v starts with the defaults of the parallel printer and is replaced only when the file was
    // read, so the two branches without a file need not fill it.
    SettingsValues v;
    if (!drive) {
        line(_("  settings file  none: neither KWANTO_DRIVE_C nor HOME is set, so there is no "
               "drive C:"));
        line(_("                 (the defaults of the parallel printer apply)"));
    } else if (!file) {
        line(readError == ENOENT || readError == ENOTDIR
                 ? fill(_("  settings file  {1} not found"), {shown(path.string())})
                 : fill(_("  settings file  {1} cannot be read: {2}"),
                        {shown(path.string()), readErrorText(readError)}));
        line(_("                 (the defaults of the parallel printer apply)"));
    } else {
        line(fill(_("  settings file  {1}"), {shown(path.string())}));
        // Even an empty file replaces the defaults: all its values count as 0, which gives page
        // length 0, no page breaks and CR as the line end.
        v = settingsOf(*file);
        if (file->size() < settingsOffset::fileSize)
            line(fill(_("                 ({1} bytes: the bytes past its end count as 0)"),
                      {std::to_string(file->size())}));
    }
    const std::uint8_t port = v.port, page = v.pageLength, top = v.top, bottom = v.bottom;
    const std::uint8_t left = v.left, lineEndCode = v.lineEnd;
    const std::string& init = v.init;
    const char* portName = port == 0   ? _("parallel (PRN)")
                           : port == 1 ? _("serial (AUX)")
                                       : _("file or device");
    // The name in the file matters only for kind 2 and up; for PRN and AUX it is passed over, even
    // when one is stored.
    std::string device = port == 0 ? "PRN" : port == 1 ? "AUX" : v.device;
    line(fill(_("  port           {1} (kind {2})"), {portName, std::to_string(port)}));
    line(fill(_("  output         {1}"),
              {device.empty() ? std::string(_("(no name: printing fails)")) : shown(device)}));
    if (port >= 2 && isBareFileName(device))
        line(_("                 (a bare name is a file in the current directory of kwanto)"));
    // An int, since the result can be negative: 66 - 2 - 5 gives 59 lines, but 5 - 3 - 4 gives -2,
    // which is shown as no page breaks.
    int perPage = page - top - bottom;
    line(perPage > 0 ? fill(_("  page length    {1} lines (a page-break mark every {2} report "
                              "lines)"),
                            {std::to_string(page), std::to_string(perPage)})
                     : fill(_("  page length    {1} lines (no page breaks)"),
                            {std::to_string(page)}));
    // The margin is shown as it is stored, for example 60, with the note that 50 count.
    line(fill(left > 50 ? _("  margins        top {1}, bottom {2}, left {3} (50 count)")
                        : _("  margins        top {1}, bottom {2}, left {3}"),
              {std::to_string(top), std::to_string(bottom), std::to_string(left)}));
    line(fill(_("  init text      {1}"),
              {init.empty() ? std::string(_("(none)")) : shown(init, true)}));
    const char* ends[] = {"CR", "CR LF", "CR LF LF"};
    // The test comes before the index: the byte in the file can be up to 255, and the table has
    // entries for 0 to 2.
    line(fill(_("  line end       {1}"),
              {lineEndCode <= 2 ? std::string(ends[lineEndCode])
                                : fill(_("code {1}: none set, CR LF"),
                                       {std::to_string(lineEndCode)})}));
    line(fill(_("PRN goes to      {1}"), {settingFrom("KWANTO_PRN", platformSettingSource(Setting::printer), prnSetting())}));
    std::string_view queue;
    // The extra line appears only when the PRN setting is one for CUPS; an empty queue stands for
    // the default destination.
    if (parseCupsSetting(prnSetting(), queue))
        line(queue.empty() ? std::string(_("                 the default destination of CUPS"))
                           : fill(_("                 the CUPS queue {1}"), {shown(queue)}));
    line(fill(_("AUX goes to      {1}"), {settingFrom("KWANTO_AUX", variableSource("KWANTO_AUX"), auxSetting())}));
    // The value is shown as it was typed and is not checked or converted here.
    const char* status = std::getenv("KWANTO_PRN_STATUS");
    if (status != nullptr && *status != '\0')
        line(fill(_("printer status   {1}  (from KWANTO_PRN_STATUS)"), {shown(status)}));
}
