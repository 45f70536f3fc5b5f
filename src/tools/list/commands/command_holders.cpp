// kwanto-list holders: every list held in some folders, with who holds it,
// from the lock and the note of who holds it (files/save/holder_note.h), for
// an administrator who is to free one.

#include "tools/list/command_table.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/save/holder_note.h"
#include "files/save/list_lock.h"
#include "gradelist/list_name.h"
#include "i18n/messages.h"
#include "tools/list/text/messages.h"

namespace {

// Reports which lists in the given folders are held open and by whom. runHolders goes through the
// folders and writes the lines of each in one piece; showFolder gathers the list names, asks the
// lock of each, and reads the holder's note only where the lock is not free. heldLine then words
// what the note says, with fullName and process filling in details. The lock decides whether a
// list is reported at all, the note only who is named.
constexpr const char* holdersHelp =
    N_("Usage: kwanto-list holders [DIR]...\n"
       "Show every list that a kwanto or kwanto-list has open in the folders DIR\n"
       "(the current folder when none is given): the account and full name of the\n"
       "holder, the host, the program and its process, since when, and whether that\n"
       "process still runs (on another host that cannot be told). A holder's note\n"
       "that names someone who did not write it is told as such.\n"
       "To free a list, end its program with SIGTERM (kill PROCESS on its host):\n"
       "it saves the list and says why it stopped.\n"
       "\n"
       "  --check-config  only check the settings (kwanto.conf) and exit\n"
       "  --help          show this help and exit\n"
       "\n"
       "Exit status: 0 when the folders were looked through, 2 for a wrong command\n"
       "line or a folder that cannot be read.\n");

// Accepts any arguments: no DIR means the current folder, which runHolders fills in, and a folder
// that cannot be read is told when its turn comes.
std::string checkHolders(ListCommand&) {
    return "";
}

// The full name of an account (the first field of its GECOS), or "".
std::string fullName(const HolderNote& note) {
    // The number is preferred where the note has one; the account name is looked up only without
    // it. Both calls return a pointer into storage that a later lookup may overwrite, so the text
    // is copied out below.
    passwd* entry =
        note.uidKnown ? ::getpwuid(static_cast<uid_t>(note.uid)) : ::getpwnam(note.user);
    if (entry == nullptr || entry->pw_gecos == nullptr)
        return "";
    // "Daan de Boer,Room 3" gives "Daan de Boer". Without a comma find returns npos and substr
    // keeps the whole field.
    std::string gecos = entry->pw_gecos;
    return gecos.substr(0, gecos.find(','));
}

std::string process(const HolderNote& note) {
    switch (holderProcess(note)) {
    case HolderProcess::alive:
        return _("it is running");
    case HolderProcess::gone:
        return _("it is gone");
    // Leaves the switch for the last return, which so also serves as the answer for a value that
    // has no case of its own.
    case HolderProcess::elsewhere:
        break;
    }
    return _("whether it runs cannot be told from this host");
}

// The line of one list that is held.
std::string heldLine(const std::string& path, const HolderNote* note) {
    if (note == nullptr)
        return fill(_("{1}: open, and no note says by whom"), {path});
    if (note->stale)
        return fill(_("{1}: open, and no note says by whom (the note there names a process "
                      "{2} of {3} that does not hold it)"),
                    {path, std::to_string(note->pid), note->user});
    // onList picks between two wordings of the same finding; this one can also give the process
    // that the note names and the account it runs as.
    if (!note->theirs && note->onList)
        return fill(_("{1}: open; the holder note on it names {2} but is not theirs: its "
                      "process {3} runs as {4}"),
                    {path, note->user, std::to_string(note->pid), note->writer});
    if (!note->theirs)
        return fill(_("{1}: open; its holder note names {2} but is not theirs: {3} wrote it"),
                    {path, note->user, note->writer});
    char since[32];
    holderSince(*note, since, sizeof since);
    std::string who = note->user;
    std::string name = fullName(*note);
    if (!name.empty())
        who += " (" + name + ")";
    // A note without a program name is shown as kwanto.
    std::string program = note->program[0] != '\0' ? note->program : "kwanto";
    return fill(_("{1}: open by {2} on {3}, {4} process {5}, since {6}; {7}"),
                {path, who, note->host, program, std::to_string(note->pid), since, process(*note)});
}

// The lists of one folder, in the order of their names.
bool showFolder(const std::string& dir, std::string& out) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        tell(fill(_("{1}: {2}"), {dir, std::strerror(errno)}));
        return false;
    }
    // The names are gathered and the folder closed before any lock is asked. readdir gives them in
    // no set order, hence the sort, which goes by bytes and puts capitals before small letters.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(d))
        if (isListFileName(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    // "." gives bare names, "/lists" and "/lists/" both give "/lists/KLNE3B_.SDF". dir.back() is
    // never reached with an empty dir, because opendir has already failed on it.
    std::string prefix = dir == "." ? "" : dir.back() == '/' ? dir : dir + "/";
    for (const std::string& name : names) {
        std::string path = prefix + name;
        int err = 0;
        LockSeen seen = lockOnFile(path.c_str(), err);
        if (seen == LockSeen::free)
            continue;
        if (seen == LockSeen::unknown) {
            tell(fill(_("{1}: cannot be looked at: {2}"), {path, std::strerror(err)}));
            continue;
        }
        // Made anew for each list, so nothing of the previous holder can show up in this line.
        // When reading fails, heldLine gets a null pointer instead of the note.
        HolderNote note;
        bool noted = readHolderNote(path.c_str(), note, true);
        // clean goes over the finished line, so the file name and the texts of the note, which
        // other people chose, all pass through it. The line end is added afterwards.
        out += clean(heldLine(path, noted ? &note : nullptr)) + "\n";
    }
    return true;
}

int runHolders(const ListCommand& c) {
    // A copy, because c is const and the default folder has to be added when none was given.
    std::vector<std::string> dirs = c.args;
    if (dirs.empty())
        dirs.emplace_back(".");
    int status = 0;
    for (const std::string& dir : dirs) {
        std::string out;
        // The failure is remembered and the other folders are still shown; a later folder that
        // succeeds does not reset the status.
        if (!showFolder(dir, out))
            status = 2;
        // Nothing is written for a folder without held lists. Failing output ends the command at
        // once, as the lines of further folders would have nowhere to go.
        if (!out.empty() &&
            ::write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            tell(fill(_("standard output: {1}"), {std::strerror(errno)}));
            return 2;
        }
    }
    return status;
}

} // namespace

extern constinit const CommandRow holdersCommand = {
    .name = "holders",
    .command = Subcommand::holders,
    .help = holdersHelp,
    .options = {},
    .check = checkHolders,
    .run = runHolders,
};
