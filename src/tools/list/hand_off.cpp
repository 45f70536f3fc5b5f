/*
 * Decides which executable a parsed command belongs to and replaces the running process with that
 * one. Two file-level variables carry the state between the calls: the argv kept by
 * rememberCommandLine and the part chosen by needsFullCommand. Both therefore have to run before
 * handOff, which takes no arguments.
 */
#include "tools/list/hand_off.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "i18n/messages.h"
#include "tools/list/command_table.h"
#include "tools/list/text/messages.h"

// The folder of the heavy executables, relative to bin/ (CMake gives it from
// the install prefix's layout).
#ifndef KWANTO_LIST_PARTS_RELATIVE
#define KWANTO_LIST_PARTS_RELATIVE "../libexec/kwanto"
#endif

namespace {

// Only the pointer is kept; the strings of argv live as long as the process.
char** savedArgv = nullptr;
CommandPart chosenPart = CommandPart::small;

// The folder of this executable, from the kernel's own link (not argv[0],
// which the caller chooses).
std::string ownFolder() {
    char buf[PATH_MAX];
    // readlink puts no terminating zero in the buffer, so the string below is built from the
    // length it returns.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string self(buf, static_cast<std::size_t>(n));
    std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

bool executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

const char* partName(CommandPart part) {
    return part == CommandPart::pdf ? "kwanto-list-pdf" : "kwanto-list-full";
}

} // namespace

void rememberCommandLine(int, char** argv) {
    savedArgv = argv;
}

std::string partPath(CommandPart part) {
    std::string folder = ownFolder();
    if (folder.empty() || part == CommandPart::small)
        return {};
    std::string name = partName(part);
    // From /usr/bin the default layout gives /usr/bin/../libexec/kwanto/ first. An executable that
    // itself runs in libexec/kwanto finds its neighbour through the second path.
    for (const std::string& path :
         {folder + "/" KWANTO_LIST_PARTS_RELATIVE "/" + name, folder + "/" + name}) {
        if (executable(path))
            return path;
    }
    return {};
}

CommandPart partNeeded(const ListCommand& c) {
    if (c.help || c.version || c.checkConfig || !c.error.empty())
        return CommandPart::small;
    const CommandRow* row = commandRow(c.command);
    if (row == nullptr)
        return CommandPart::small;
    // The PDF test comes first, so a command that answers to both tests goes to the PDF
    // executable.
    if (row->needsPdf != nullptr && row->needsPdf(c))
        return CommandPart::pdf;
    if (row->needsFull != nullptr && row->needsFull(c))
        return CommandPart::workbook;
    return CommandPart::small;
}

bool needsFullCommand(const ListCommand& c) {
    CommandPart part = partNeeded(c);
    if (part == CommandPart::small || part == thisPart())
        return false;
    // Set only when the answer is true; otherwise an earlier choice stays.
    chosenPart = part;
    return true;
}

void handOff() {
    handOffTo(chosenPart);
}

void handOffTo(CommandPart part) {
    std::string path = partPath(part);
    if (path.empty()) {
        std::string place = std::string(KWANTO_LIST_PARTS_RELATIVE "/") + partName(part);
        if (part == CommandPart::pdf)
            tell(fill(_("the PDF report is not installed: install the package kwanto-pdf "
                        "(looked for {1} beside this command)"),
                      {place}));
        else
            tell(fill(_("the part of kwanto-list that reads and writes workbooks is not "
                        "installed (looked for {1} beside this command)"),
                      {place}));
        return;
    }
    ::execv(path.c_str(), savedArgv);
    // A successful execv does not return, so this is the failure path. errno is saved at once
    // because the calls that build the message can change it.
    int err = errno;
    tell(fill(_("{1} cannot be started: {2}"), {path, std::strerror(err)}));
}
