#include "tools/list/hand_off.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "i18n/messages.h"
#include "tools/list/command_table.h"
#include "tools/list/text/messages.h"

#ifndef KWANTO_LIST_FULL_RELATIVE
#define KWANTO_LIST_FULL_RELATIVE "../libexec/kwanto/kwanto-list-full"
#endif

namespace {

char** savedArgv = nullptr;

// The folder of this executable, from the kernel's own link (not argv[0],
// which the caller chooses).
std::string ownFolder() {
    char buf[PATH_MAX];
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

} // namespace

void rememberCommandLine(int, char** argv) {
    savedArgv = argv;
}

std::string fullCommandPath() {
    std::string folder = ownFolder();
    if (folder.empty())
        return {};
    for (const char* relative : {KWANTO_LIST_FULL_RELATIVE, "kwanto-list-full"}) {
        std::string path = folder + "/" + relative;
        if (executable(path))
            return path;
    }
    return {};
}

bool needsFullCommand(const ListCommand& c) {
    if (isFullCommand() || c.help || c.version || !c.error.empty())
        return false;
    const CommandRow* row = commandRow(c.command);
    return row != nullptr && row->needsFull != nullptr && row->needsFull(c);
}

void handOff() {
    std::string path = fullCommandPath();
    if (path.empty()) {
        tell(fill(_("the part of kwanto-list that needs the workbook and PDF libraries is not "
                    "installed (looked for {1} beside this command)"),
                  {KWANTO_LIST_FULL_RELATIVE}));
        return;
    }
    ::execv(path.c_str(), savedArgv);
    int err = errno;
    tell(fill(_("{1} cannot be started: {2}"), {path, std::strerror(err)}));
}
