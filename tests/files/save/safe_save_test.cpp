#include "files/save/safe_save.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "files/dos_errors.h"
#include "files/host_calls.h"
#include "files/text/text_writing.h"
#include "support/fault_errors.h"
#include "support/temp_dir.h"

namespace {

class SafeSave : public TempDirTest {};

TEST_F(SafeSave, ACreateReplacesTheFileUnderItsOwnName) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, createTextFile("klne3b_.sdf"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}), dirEntries(dir));
    EXPECT_EQ("new", readFile("KLNE3B_.SDF"));
    EXPECT_EQ("old", readFile("KLNE3B_.BAK")); // the file as it was

    ASSERT_EQ(0, createTextFile("New.Txt"));
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_TRUE(fileExists("New.Txt"));

    ASSERT_EQ(0, openTextOutput("new.txt"));
    writeOut("report");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ("report", readFile("New.Txt"));
    EXPECT_FALSE(fileExists("new.txt"));
}

// A save that may only make a new file replaces nothing: neither a file
// there at its start nor one made while the new text was written.
TEST_F(SafeSave, ACreateOnlySaveReplacesNothing) {
    createOnlyAtNextSave();
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("new");
    writeFile("KLNE3B_.SDF", "made meanwhile");
    EXPECT_EQ(dosError::fileExists, closeTextWrite());
    EXPECT_EQ("made meanwhile", readFile("KLNE3B_.SDF"));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));

    createOnlyAtNextSave();
    EXPECT_EQ(dosError::fileExists, createTextFile("KLNE3B_.SDF"));
    EXPECT_EQ("made meanwhile", readFile("KLNE3B_.SDF"));
    ::symlink("nowhere", "KLNE4A_.SDF");
    createOnlyAtNextSave();
    EXPECT_EQ(dosError::fileExists, createTextFile("KLNE4A_.SDF"));

    // Only the next save: the one after replaces as ever.
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("new");
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ("new", readFile("KLNE3B_.SDF"));
    // Where nothing is in the way, the new file is made.
    createOnlyAtNextSave();
    ASSERT_EQ(0, createTextFile("KLNE5C_.SDF"));
    writeOut("fresh");
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ("fresh", readFile("KLNE5C_.SDF"));
}

TEST_F(SafeSave, AReplacedFileKeepsItsPermissions) {
    const bool root = geteuid() == 0; // root may write a read-only file
    const mode_t modes[] = {0600, 0640, 0444, 0755};
    for (mode_t mode : modes) {
        if (mode == 0444 && !root)
            continue;
        writeFile("P.SDF", "old");
        ASSERT_EQ(0, chmod("P.SDF", mode));
        ASSERT_EQ(0, createTextFile("P.SDF"));
        writeOut("new");
        ASSERT_EQ(0, closeTextWrite());
        struct stat st;
        ASSERT_EQ(0, stat("P.SDF", &st));
        EXPECT_EQ(mode, st.st_mode & 07777);
        EXPECT_EQ("new", readFile("P.SDF"));
    }
}

// In a child that is not root (user nobody when the test runs as root), a
// list it may not write is refused with 5 and kept, in a folder it may write.
TEST_F(SafeSave, AListThatMayNotBeWrittenIsNotReplaced) {
    ASSERT_EQ(0, chmod(dir.c_str(), 0777));
    writeFile("RO.SDF", "old");
    ASSERT_EQ(0, chmod("RO.SDF", 0444));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        std::uint8_t e = createTextFile("RO.SDF");
        if (e == 0)
            closeTextWrite();
        _exit(e);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(dosError::accessDenied, WEXITSTATUS(status));
    EXPECT_EQ("old", readFile("RO.SDF"));
    EXPECT_EQ((std::vector<std::string>{"RO.SDF", "drive"}), dirEntries(dir)); // no new text left
}

TEST_F(SafeSave, ANewFileGetsThePermissionsOfAPlainCreate) {
    mode_t mask = umask(027);
    ASSERT_EQ(0, createTextFile("FRESH.SDF"));
    ASSERT_EQ(0, closeTextWrite());
    umask(mask);
    struct stat st;
    ASSERT_EQ(0, stat("FRESH.SDF", &st));
    EXPECT_EQ(static_cast<mode_t>(0640), st.st_mode & 07777);
}

TEST_F(SafeSave, ALinkedFileIsReplacedAtItsTarget) {
    ASSERT_EQ(0, mkdir("store", 0755));
    writeFile("store/real.sdf", "old");
    ASSERT_EQ(0, symlink("store/real.sdf", "KLLINK_.SDF"));
    ASSERT_EQ(0, createTextFile("KLLINK_.SDF"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    struct stat st;
    ASSERT_EQ(0, lstat("KLLINK_.SDF", &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("new", readFile("store/real.sdf"));
    EXPECT_EQ("old", readFile("store/real.bak")); // beside the file, after its name
    EXPECT_EQ((std::vector<std::string>{"real.bak", "real.sdf"}), dirEntries(dir + "/store"));
}

TEST_F(SafeSave, TheNewTextWaitsUnderANameNoListMatches) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut(std::string(10000, 'x'));
    EXPECT_EQ("old", readFile("KLNE3B_.SDF"));
    auto entries = dirEntries(dir);
    ASSERT_EQ(4u, entries.size()); // with the .BAK and the new text
    for (const std::string& name : entries) {
        if (name == "KLNE3B_.SDF" || name == "drive")
            continue;
        EXPECT_NE(0, fnmatch("KL*.SDF", name.c_str(), FNM_CASEFOLD)) << name;
        EXPECT_NE(0, fnmatch("*.SDF", name.c_str(), FNM_CASEFOLD)) << name;
    }
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == std::string(10000, 'x'));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

TEST_F(SafeSave, StaleNewTextsOfTheSameFileAreRemovedAtTheNextSave) {
    writeFile("KLNE3B_.SDF", "old");
    // What a save that was killed leaves behind: its new text, not yet renamed.
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("half");
    auto during = dirEntries(dir);
    std::string stale;
    for (const std::string& n : during)
        if (n[0] == '.')
            stale = n;
    ASSERT_FALSE(stale.empty());
    std::string other = "." + std::string("KLNE3C_.SDF") + stale.substr(12);
    writeFile(other, "another list's");
    writeFile(".KLNE3B_.SDF.keep", "not ours");
    ASSERT_EQ(0, link(stale.c_str(), (stale + ".copy").c_str())); // keep it past the close
    ASSERT_EQ(0, closeTextWrite());
    ASSERT_EQ(0, rename((stale + ".copy").c_str(), stale.c_str()));
    ASSERT_TRUE(fileExists(stale));

    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("whole");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_FALSE(fileExists(stale));
    EXPECT_TRUE(fileExists(other));
    EXPECT_TRUE(fileExists(".KLNE3B_.SDF.keep"));
    EXPECT_EQ("whole", readFile("KLNE3B_.SDF"));
}

// A holder note's temporary file, left by a program killed while it wrote
// its note beside the list, goes at the next save of the list as a killed
// save's new text does, once its process is gone; a living one's stays.
TEST_F(SafeSave, ANotesTemporaryFileOfAKilledProgramGoesAtTheNextSave) {
    writeFile("KLNE3B_.SDF", "old");
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    std::string gone = ".KLNE3B_.SDF.kwanto-holder." + std::to_string(child);
    std::string living = ".KLNE3B_.SDF.kwanto-holder." + std::to_string(getpid());
    writeFile(gone, "uid=0\n");
    writeFile(living, "uid=0\n");
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("whole");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_FALSE(fileExists(gone));
    EXPECT_TRUE(fileExists(living));
    EXPECT_EQ("whole", readFile("KLNE3B_.SDF"));
}

// What killed saves left of the list and of its .BAK is cleared by the one
// reading of the folder that finds the list's name: in any letter case,
// however many there are (more than that reading notes, too), and only
// those that no living program writes. A list reached through a link is
// cleared in its own folder.
TEST_F(SafeSave, StaleTextsOfTheListAndOfItsBackupGoWhateverTheirNumber) {
    auto stale = [](const std::string& base, int i) {
        return "." + base + "." + std::string("abcde") + static_cast<char>('A' + i) +
               ".kwanto-tmp";
    };
    for (int count : {1, 8, 9, 20}) {
        SCOPED_TRACE(std::to_string(count) + " left behind");
        writeFile("KLNE3B_.SDF", "old");
        std::vector<std::string> left;
        for (int i = 0; i < count; ++i) {
            const char* bases[] = {"KLNE3B_.SDF", "klne3b_.sdf", "KLNE3B_.BAK", "Klne3b_.bak"};
            left.push_back(stale(bases[i % 4], i));
            writeFile(left.back(), "left by a killed save");
        }
        const std::string others[] = {stale("KLNE3C_.SDF", 0), stale("KLNE3C_.BAK", 1),
                                      ".KLNE3B_.BAK.keep"};
        for (const std::string& o : others)
            writeFile(o, "not this list's");
        // One that a living save writes: it holds its mark.
        const std::string held = stale("KLNE3B_.BAK", 25);
        int fd = open(held.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &lock));

        ASSERT_EQ(0, createTextFile("klne3b_.sdf"));
        writeOut("new");
        ASSERT_EQ(0, closeTextWrite());
        for (const std::string& l : left)
            EXPECT_FALSE(fileExists(l)) << l;
        for (const std::string& o : others)
            EXPECT_TRUE(fileExists(o)) << o;
        EXPECT_TRUE(fileExists(held));
        close(fd);
        unlink(held.c_str());
        EXPECT_EQ("new", readFile("KLNE3B_.SDF"));
        EXPECT_EQ("old", readFile("KLNE3B_.BAK"));
    }

    ASSERT_EQ(0, mkdir("store", 0755));
    writeFile("store/real.sdf", "old");
    ASSERT_EQ(0, symlink("store/real.sdf", "KLLINK_.SDF"));
    writeFile("store/" + stale("real.sdf", 0), "left by a killed save");
    writeFile("store/" + stale("real.bak", 1), "left by a killed save");
    writeFile(stale("KLLINK_.SDF", 2), "beside the link: not the list's");
    ASSERT_EQ(0, createTextFile("KLLINK_.SDF"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ((std::vector<std::string>{"real.bak", "real.sdf"}), dirEntries(dir + "/store"));
    EXPECT_TRUE(fileExists(stale("KLLINK_.SDF", 2)));
}

// The folder stays open from the look-up of the name to the sync after the
// rename; whatever ends a save, no descriptor is left open: a save that
// succeeds, one through a link to another folder, one whose path is not
// there, one that may not replace its file, and one failing at each of its
// host calls.
TEST_F(SafeSave, NoDescriptorOutlivesASaveHoweverItEnds) {
    auto openDescriptors = [] { return dirEntries("/proc/self/fd").size(); };
    auto save = [](const char* name) {
        std::uint8_t e = createTextFile(name);
        writeOut("new text");
        std::uint8_t c = closeTextWrite();
        return e != 0 ? e : c;
    };
    ASSERT_EQ(0, mkdir("store", 0755));
    writeFile("store/real.sdf", "old");
    ASSERT_EQ(0, symlink("store/real.sdf", "KLLINK_.SDF"));
    writeFile("KL.SDF", "old");
    const std::size_t before = openDescriptors();

    EXPECT_EQ(0, save("KL.SDF"));
    EXPECT_EQ(0, save("kllink_.sdf"));
    EXPECT_EQ(dosError::pathNotFound, save("NOPE\\KL.SDF"));
    createOnlyAtNextSave();
    EXPECT_EQ(dosError::fileExists, save("KL.SDF"));
    hostFaults::reset();
    ASSERT_EQ(0, save("KL.SDF"));
    const unsigned total = hostFaults::calls();
    std::vector<std::string> names;
    for (unsigned k = 1; k <= total; ++k)
        names.push_back(hostFaults::callName(k));
    for (unsigned k = 1; k <= total; ++k) {
        hostFaults::reset();
        hostFaults::failCall(k, EIO);
        save("KL.SDF");
        hostFaults::reset();
        EXPECT_EQ(before, openDescriptors())
            << "after a failure of call " << k << " (" << names[k - 1] << ")";
    }
    EXPECT_EQ(before, openDescriptors());
    EXPECT_EQ("new text", readFile("KL.SDF"));
    EXPECT_EQ("new text", readFile("store/real.sdf"));
}

// The .BAK is copied within the file system; where it cannot copy there
// (another file system, no such call), the bytes go through memory, the
// whole file also beyond one block of that copy. A copy cut short goes on.
TEST_F(SafeSave, TheBackupIsWholeWhereverItsBytesAreCopied) {
    std::string old;
    for (int i = 0; i < 100000; ++i)
        old += static_cast<char>('a' + i % 23);
    writeFile("KL.SDF", "first");
    hostFaults::reset();
    ASSERT_EQ(0, createTextFile("KL.SDF"));
    writeOut(old);
    ASSERT_EQ(0, closeTextWrite());
    const unsigned copyAt = hostFaults::lastCallNamed("copy");
    ASSERT_GT(copyAt, 0u) << "the .BAK was not copied within the file system";
    ASSERT_EQ(0u, hostFaults::lastCallNamed("read")) << "the .BAK went through memory";
    for (int err : {EXDEV, EINVAL, ENOSYS, EOPNOTSUPP, 0}) {
        SCOPED_TRACE("errno " + std::to_string(err));
        writeFile("KL.SDF", old);
        hostFaults::reset();
        // The first call of the .BAK's copy is the one before its last.
        if (err == 0)
            hostFaults::shortWrite(copyAt - 1);
        else
            hostFaults::failCall(copyAt - 1, err);
        ASSERT_EQ(0, createTextFile("KL.SDF"));
        writeOut("new");
        ASSERT_EQ(0, closeTextWrite());
        EXPECT_EQ(0, lastSaveNotes().backupError);
        EXPECT_TRUE(readFile("KL.BAK") == old);
        EXPECT_EQ("new", readFile("KL.SDF"));
        if (err != 0) {
            EXPECT_GT(hostFaults::lastCallNamed("read"), 0u) << "no copy through memory";
        }
    }
}

TEST_F(SafeSave, AFullDiskKeepsTheOldFile) {
    writeFile("KLNE3B_.SDF", "the old list\r\n");
    std::uint8_t created, closed;
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        created = createTextFile("KLNE3B_.SDF");
        writeOut(std::string(5000, 'x'));
        closed = closeTextWrite();
    }
    EXPECT_EQ(0, created);
    EXPECT_EQ(dosError::diskFull, closed);
    EXPECT_EQ("the old list\r\n", readFile("KLNE3B_.SDF"));
    EXPECT_EQ("the old list\r\n", readFile("KLNE3B_.BAK"));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.BAK", "KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

TEST_F(SafeSave, AnUnwritableDirectoryKeepsTheOldFile) {
    ASSERT_EQ(0, mkdir("ro", 0755));
    writeFile("ro/KL.SDF", "old");
    ASSERT_EQ(0, chmod("ro/KL.SDF", 0444)); // a list it may write is saved in place
    ASSERT_EQ(0, chmod("ro", 0555));
    if (geteuid() == 0) {
        // Permissions do not stop root: the refusal comes from the host call.
        hostFaults::reset();
        for (unsigned k = 1; k <= 8; ++k)
            hostFaults::failCall(k, EACCES);
    }
    EXPECT_EQ(dosError::accessDenied, createTextFile("RO\\KL.SDF"));
    EXPECT_EQ(0, closeTextWrite());
    hostFaults::reset();
    EXPECT_EQ("old", readFile("ro/KL.SDF"));
    EXPECT_EQ((std::vector<std::string>{"KL.SDF"}), dirEntries(dir + "/ro"));
}

// Every host call of a replace fails in turn: before the rename the old file
// stays, after it the new one is complete; never a temporary file left.
TEST_F(SafeSave, EachFailingCallOfAReplaceIsReported) {
    const std::string oldText = "old\r\n", newText(9000, 'n');
    auto replace = [&] {
        std::uint8_t e = createTextFile("KL.SDF");
        writeOut(newText);
        std::uint8_t c = closeTextWrite();
        return e != 0 ? e : c;
    };
    writeFile("KL.SDF", oldText);
    hostFaults::reset();
    ASSERT_EQ(0, replace());
    unsigned total = hostFaults::calls();
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);
    // The .BAK is made first, up to its own rename.
    unsigned backupEnd = 0;
    while (backupEnd < total && std::string_view(hostFaults::callName(backupEnd + 1)) != "rename")
        ++backupEnd;
    ++backupEnd;
    ASSERT_LT(backupEnd, renameAt);

    for (const auto& e : saveFaultErrors) {
        for (unsigned k = 1; k <= total; ++k) {
            writeFile("KL.SDF", oldText);
            hostFaults::reset();
            hostFaults::failCall(k, e.err);
            std::string call = hostFaults::callName(k);
            std::uint8_t result = replace();
            call = hostFaults::callName(k);
            SCOPED_TRACE("call " + std::to_string(k) + " " + call + " errno " +
                         std::to_string(e.err));
            // Closing the synced directory, the mark on a new file that keeps
            // other programs' clean-ups off it, or the .BAK, whose failure
            // does not stop the save: nothing to lose.
            bool goesOn = k == total || call == "lock" || (k > 1 && k <= backupEnd);
            // The folder refuses the new file: the text goes over the file in
            // place, after a rescue copy of the old one.
            bool inPlace = k == backupEnd + 1 && e.err == EACCES;
            goesOn = goesOn || inPlace;
            if (inPlace) {
                auto copies = dirEntries(rescueDir());
                ASSERT_EQ(1u, copies.size());
                EXPECT_EQ(oldText, readFile(rescueDir() + "/" + copies[0]));
            }
            EXPECT_EQ(goesOn ? 0 : e.dos, result);
            const std::string& expected = k <= renameAt && !goesOn ? oldText : newText;
            EXPECT_TRUE(readFile("KL.SDF") == expected) << "the file is not the expected one";
            EXPECT_EQ(oldText, readFile("KL.BAK"));
            EXPECT_EQ((std::vector<std::string>{"KL.BAK", "KL.SDF", "drive"}), dirEntries(dir));
        }
    }
}

TEST_F(SafeSave, InterruptedAndShortWritesStillWriteEverything) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += static_cast<char>('A' + i % 26);
    hostFaults::reset();
    ASSERT_EQ(0, createTextFile("KL.SDF"));
    writeOut(text);
    ASSERT_EQ(0, closeTextWrite());
    unsigned total = hostFaults::calls();
    for (unsigned k = 1; k <= total; ++k) {
        for (int shortOne = 0; shortOne < 2; ++shortOne) {
            writeFile("KL.SDF", "old");
            hostFaults::reset();
            if (shortOne)
                hostFaults::shortWrite(k);
            else
                hostFaults::failCall(k, EINTR);
            std::uint8_t e = createTextFile("KL.SDF");
            writeOut(text);
            std::uint8_t c = closeTextWrite();
            SCOPED_TRACE("call " + std::to_string(k) + (shortOne ? " short" : " EINTR"));
            EXPECT_EQ(0, e);
            EXPECT_EQ(0, c);
            EXPECT_TRUE(readFile("KL.SDF") == text) << "the file is not the whole text";
            EXPECT_EQ("old", readFile("KL.BAK"));
            EXPECT_EQ((std::vector<std::string>{"KL.BAK", "KL.SDF", "drive"}), dirEntries(dir));
        }
    }
}

} // namespace

namespace {

class SafeSaveKeeps : public TempDirTest {};

// Run as root on another user's list, the new file is that user's again and
// keeps the list's extended attributes (an ACL is one); a user who may not
// give a file away keeps his own.
TEST_F(SafeSaveKeeps, TheOwnerAndTheExtendedAttributesOfTheList) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, chmod("KLNE3B_.SDF", 0640));
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, chown("KLNE3B_.SDF", 65534, 65534));
    }
    struct stat before;
    ASSERT_EQ(0, stat("KLNE3B_.SDF", &before));
    bool attributes = setxattr("KLNE3B_.SDF", "user.kwanto", "klas", 4, 0) == 0;
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    for (const char* file : {"KLNE3B_.SDF", "KLNE3B_.BAK"}) {
        SCOPED_TRACE(file);
        struct stat after;
        ASSERT_EQ(0, stat(file, &after));
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_gid, after.st_gid);
        EXPECT_EQ(static_cast<mode_t>(0640), after.st_mode & 07777);
        if (attributes) {
            char value[8] = {};
            EXPECT_EQ(4, getxattr(file, "user.kwanto", value, sizeof value));
            EXPECT_STREQ("klas", value);
        }
    }
    if (!attributes)
        std::cout << "[ note     ] this file system keeps no user attributes\n";
}

// A save replaces the file with a new one: another hard link to the list
// keeps the version before (doc/guide.md says so).
TEST_F(SafeSaveKeeps, NoHardLinkToTheOldFile) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, link("KLNE3B_.SDF", "other-name.sdf"));
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ("new", readFile("KLNE3B_.SDF"));
    EXPECT_EQ("old", readFile("other-name.sdf"));
}

} // namespace
