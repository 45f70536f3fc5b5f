/*
 * Picks the text of a device setting and sorts it by prefix into a command, a CUPS queue, a PDF
 * target or, when no parser claims it, a host path. The parsers return views into the caller's
 * text, which must outlive them. The CUPS and PDF parsers are for text without a bar, because
 * "|cups" stripped of its bar would match as a queue.
 */
#include "files/devices/device_settings.h"

#include <cstdlib>
#include <cstring>

#include "files/platform_settings.h"

namespace {

constexpr std::string_view defaultPrn = "cups";
constexpr std::string_view defaultAux = "/dev/ttyS0";

} // namespace

std::string_view prnSetting() {
    const char* s = platformSetting(Setting::printer);
    // An empty variable counts as unset.
    return s != nullptr && *s != '\0' ? std::string_view(s) : defaultPrn;
}

std::string_view auxSetting() {
    const char* s = std::getenv("KWANTO_AUX");
    return s != nullptr && *s != '\0' ? std::string_view(s) : defaultAux;
}

DeviceTarget parseDeviceSetting(std::string_view setting) {
    if (!setting.empty() && setting.front() == '|') {
        setting.remove_prefix(1);
        while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t'))
            setting.remove_prefix(1);
        // "| lp" gives "lp"; a bare "|" gives a command with empty text, which targetText refuses.
        return {true, setting};
    }
    return {false, setting};
}

bool parseCupsSetting(std::string_view setting, std::string_view& queue) {
    constexpr std::string_view word = "cups";
    if (setting == word) {
        queue = {};
        return true;
    }
    // The size test keeps the index in range; "cups-pdf" has '-' at 4 and is left to
    // parsePdfSetting.
    if (setting.size() > word.size() && setting.substr(0, word.size()) == word &&
        setting[word.size()] == ':') {
        queue = setting.substr(word.size() + 1);
        return true;
    }
    return false;
}

bool parsePdfSetting(std::string_view setting, PdfTarget& target) {
    constexpr std::string_view file = "pdf:", cups = "cups-pdf";
    // "pdf:" alone does not match, so no file name is empty.
    if (setting.size() > file.size() && setting.substr(0, file.size()) == file) {
        target = {false, setting.substr(file.size())};
        return true;
    }
    if (setting == cups) {
        target = {true, {}};
        return true;
    }
    if (setting.size() > cups.size() && setting.substr(0, cups.size()) == cups &&
        setting[cups.size()] == ':') {
        target = {true, setting.substr(cups.size() + 1)};
        return true;
    }
    return false;
}

bool targetText(std::string_view text, char (&buf)[4096]) {
    // At most 4095 bytes fit beside the closing zero; an inner zero would silently shorten the
    // path.
    if (text.empty() || text.size() >= sizeof buf || text.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return true;
}

bool isDevicePath(const char* path) {
    return std::strncmp(path, "/dev/", 5) == 0;
}
