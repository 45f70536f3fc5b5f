/*
 * Runs the text and byte file calls on real files in a temporary folder and checks both their
 * results and what is left on disk. Reading goes from an open, through the end tests and character
 * reads, to a close. Writing goes from createTextFile or openTextOutput, through the writeOut
 * calls, to closeTextWrite, which reports a failed write and puts the new text in place. The calls
 * take no handle, so the open text is shared state and a test closes what it opened. hostFaults
 * counts the host calls from a reset and makes a chosen one fail.
 */
#include "files/dos_files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/host_calls.h"
#include "support/fault_errors.h"
#include "support/temp_dir.h"

namespace {

// Reads a whole text through the text reading calls. Each character read is
// written as itself (CR as '<', LF as '>'); a '|' goes before a character at
// which the line-end test is true. Ends when the end test is true, and checks
// that reads there give 26 and stay.
std::string readTrace() {
    std::string trace;
    // The guard ends the loop after 1000 characters, so an end test that stays false fails the
    // comparison instead of hanging the test.
    for (int guard = 0; guard < 1000 && !textEof(); ++guard) {
        if (textEoln())
            trace += '|';
        std::uint8_t c = readTextChar();
        trace += c == 13 ? '<' : c == 10 ? '>' : static_cast<char>(c);
    }
    // The line-end test holds at the end of the text too, so a loop that reads up to a line end
    // also stops on a last line without CR.
    EXPECT_TRUE(textEoln());
    EXPECT_EQ(26, readTextChar());
    EXPECT_EQ(26, readTextChar());
    EXPECT_TRUE(textEof());
    return trace;
}

class DosFiles : public TempDirTest {};

TEST_F(DosFiles, TextReadingGivesCharactersAndBothEndTests) {
    // Some bytes are given with a length because a view made from a bare literal would stop at the
    // NUL in "A\0B". The literal with 26 is split because B and C are hex digits and would be read
    // as part of \x1a. Its trace is "A": the two letters after the 26 are not read.
    const struct {
        std::string_view bytes, trace;
    } cases[] = {
        {"", ""},
        {"AB", "AB"},
        {"AB\r\nC", "AB|<>C"},
        {"A\nB", "A>B"},  // a bare LF is no line end
        {"A\rB", "A|<B"}, // CR alone is one
        {std::string_view("A\x1a"
                          "BC",
                          4),
         "A"}, // 26 ends the text
        {std::string_view("A\0B", 3), std::string_view("A\0B", 3)},
        {"\r\n\r\n", "|<>|<>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        writeFile("T.TXT", c.bytes);
        ASSERT_EQ(0, openTextRead("T.TXT"));
        EXPECT_EQ(std::string(c.trace), readTrace());
        EXPECT_EQ(0, textReadError());
        closeTextRead();
    }
}

TEST_F(DosFiles, ReadingNothingOpenGivesTheEnd) {
    // Closing first makes sure that no text is open; the reads below must then answer as at the
    // end of a text.
    closeTextRead();
    EXPECT_EQ(26, readTextChar());
    EXPECT_TRUE(textEof());
    EXPECT_TRUE(textEoln());
}

// The current folder is the temporary one and drive C: is its subfolder "drive". So "C:\..\AB"
// would reach an existing file if it could climb above the drive, and it must be refused.
// "SUB\..\AB" stays below its starting point and is allowed. For "ab" neither AB nor Ab is exact,
// and AB wins because 'B' (0x42) sorts before 'b' (0x62).
TEST_F(DosFiles, NamesAreFoundWhateverTheirCase) {
    ASSERT_EQ(0, mkdir((drive + "/system").c_str(), 0755));
    ASSERT_EQ(0, mkdir("Sub", 0755));
    writeFile("kl_____.sdf", "lower");
    writeFile("AB", "upper");
    writeFile("Ab", "mixed");
    writeFile("Sub/Inner.Txt", "inner");
    writeFile(drive + "/system/permdata.dat", "perm");
    const struct {
        std::string_view name;
        std::uint8_t result;
        std::string_view text;
    } cases[] = {
        {"KL_____.SDF", 0, "lower"},
        {"kl_____.sdf", 0, "lower"},
        {"AB", 0, "upper"}, // an exact name wins
        {"Ab", 0, "mixed"},
        {"ab", 0, "upper"}, // else the first in byte order
        {"SUB\\INNER.TXT", 0, "inner"},
        {"sub/inner.txt", 0, "inner"},
        {"C:\\SYSTEM\\PERMDATA.DAT", 0, "perm"},
        {"c:/System/PermData.dat", 0, "perm"},
        {"\\SYSTEM\\PERMDATA.DAT", 0, "perm"},
        {"MISSING.SDF", dosError::fileNotFound, ""},
        {"NODIR\\X.SDF", dosError::pathNotFound, ""},
        {"C:\\NODIR\\X", dosError::pathNotFound, ""},
        {"D:\\X", dosError::invalidDrive, ""},
        {"C:\\..\\AB", dosError::pathNotFound, ""},
        {"..\\AB", dosError::pathNotFound, ""},
        {"SUB\\..\\AB", 0, "upper"},
        {"A*B", dosError::pathNotFound, ""},
        {"A?B", dosError::pathNotFound, ""},
        {"KLC:___.SDF", dosError::pathNotFound, ""},
        {"A\x01"
         "B",
         dosError::pathNotFound, ""},
        {"SUB", dosError::accessDenied, ""}, // a directory is no text file
        {"", dosError::pathNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        ASSERT_EQ(c.result, openTextRead(c.name));
        if (c.result != 0)
            continue;
        std::string text;
        while (!textEof())
            text += static_cast<char>(readTextChar());
        EXPECT_EQ(std::string(c.text), text);
        closeTextRead();
    }
}

// A plain open of a FIFO for reading blocks until a writer comes, and no writer ever comes here. A
// regression would show as a hanging test, not as a wrong number.
TEST_F(DosFiles, OpeningAFifoDoesNotWait) {
    ASSERT_EQ(0, mkfifo("KLFIFO.SDF", 0644));
    EXPECT_EQ(dosError::accessDenied, openTextRead("KLFIFO.SDF"));
    EXPECT_EQ(dosError::accessDenied, openByteRead("KLFIFO.SDF"));
}

TEST_F(DosFiles, AReadErrorEndsTheTextAndIsKept) {
    writeFile("T.TXT", "ABC");
    hostFaults::reset();
    ASSERT_EQ(0, openTextRead("T.TXT"));
    // open and fstat went first; the first read fails
    hostFaults::failCall(hostFaults::calls() + 1, EIO);
    // The end test itself has to read ahead, so it is the call that meets the error. It answers
    // true so that reading loops stop, and textReadError is what tells a failed read from a real
    // end.
    EXPECT_TRUE(textEof());
    EXPECT_EQ(26, readTextChar());
    EXPECT_EQ(dosError::readFault, textReadError());
    closeTextRead();
}

TEST_F(DosFiles, InterruptedReadsAreRetried) {
    writeFile("T.TXT", "AB\r\n");
    hostFaults::reset();
    ASSERT_EQ(0, openTextRead("T.TXT"));
    // The first read is interrupted by EINTR. The whole trace must still come out, with no error
    // kept.
    hostFaults::failCall(hostFaults::calls() + 1, EINTR);
    EXPECT_EQ("AB|<>", readTrace());
    EXPECT_EQ(0, textReadError());
    closeTextRead();
}

// Writes the same small text through every text writing call.
void writeSample() {
    // The numbers are the two ends of the 32-bit range, the empty text must add nothing, and 0xD9
    // checks that a byte above 127 goes out unchanged. The last line has no CR LF, so a line end
    // added at the close would show.
    writeOut("AB");
    writeOutChar(',');
    writeOutNumber(0);
    writeOutChar(',');
    writeOutNumber(4294967295u);
    writeOutLineEnd();
    writeOut("");
    writeOut("\xD9");
}
const std::string sampleBytes = "AB,0,4294967295\r\n\xD9";

TEST_F(DosFiles, TextWritingWritesExactlyTheBytes) {
    ASSERT_EQ(0, createTextFile("OUT.TXT"));
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("OUT.TXT")); // no 26 at the end

    ASSERT_EQ(0, openTextOutput("REPORT.TXT"));
    writeSample();
    EXPECT_EQ(0, closeTextWrite());
    EXPECT_EQ(sampleBytes, readFile("REPORT.TXT"));
}

TEST_F(DosFiles, NumbersAreWrittenInDecimal) {
    // Zero needs its one digit, which a loop that stops when nothing is left to divide would omit.
    // 10 and 100000 check that zeros inside and at the end are kept.
    const struct {
        std::uint32_t number;
        std::string_view text;
    } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {255, "255"}, {100000, "100000"}};
    for (const auto& c : cases) {
        ASSERT_EQ(0, createTextFile("N.TXT"));
        writeOutNumber(c.number);
        ASSERT_EQ(0, closeTextWrite());
        EXPECT_EQ(std::string(c.text), readFile("N.TXT"));
    }
}

// A save finds an existing file whatever its case and keeps the spelling on disk, so no second
// file that differs only in case appears beside it. A name that matches nothing is created as it
// was typed.
TEST_F(DosFiles, ACreateReplacesTheFileUnderItsOwnName) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, createTextFile("klne3b_.sdf"));
    writeOut("new");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
    EXPECT_EQ("new", readFile("KLNE3B_.SDF"));

    ASSERT_EQ(0, createTextFile("New.Txt"));
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_TRUE(fileExists("New.Txt"));

    // openTextOutput follows the same rule: "new.txt" finds New.Txt and writes there.
    ASSERT_EQ(0, openTextOutput("new.txt"));
    writeOut("report");
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_EQ("report", readFile("New.Txt"));
    EXPECT_FALSE(fileExists("new.txt"));
}

// The replaced file is a new one renamed over the old, so its mode has to be carried over; without
// that a list of mode 0600 could become readable to others.
TEST_F(DosFiles, AReplacedFileKeepsItsPermissions) {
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
        // The mask takes off the file type bits and leaves the permission, set-id and sticky bits.
        EXPECT_EQ(mode, st.st_mode & 07777);
        EXPECT_EQ("new", readFile("P.SDF"));
    }
}

// In a child that is not root (user nobody when the test runs as root), a
// list it may not write is refused with 5 and kept, in a folder it may write.
TEST_F(DosFiles, AListThatMayNotBeWrittenIsNotReplaced) {
    // A rename needs write permission on the folder, not on the file it replaces. With the folder
    // open to everyone, the host would let the read-only list be replaced, so the refusal has to
    // come from a check of the file itself.
    ASSERT_EQ(0, chmod(dir.c_str(), 0777));
    writeFile("RO.SDF", "old");
    ASSERT_EQ(0, chmod("RO.SDF", 0444));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change its group.
        // Exit status 99 means that the change of user failed, which keeps it apart from the DOS
        // error number the child returns otherwise.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        std::uint8_t e = createTextFile("RO.SDF");
        if (e == 0)
            closeTextWrite();
        // _exit leaves the child at once, without running the test framework's or the fixture's
        // clean-up a second time.
        _exit(e);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(dosError::accessDenied, WEXITSTATUS(status));
    EXPECT_EQ("old", readFile("RO.SDF"));
    EXPECT_EQ((std::vector<std::string>{"RO.SDF", "drive"}), dirEntries(dir)); // no new text left
}

TEST_F(DosFiles, ANewFileGetsThePermissionsOfAPlainCreate) {
    // A plain create asks for 0666, and the umask 027 takes bits away: 0666 without 027 is 0640.
    // The old mask is put back before the checks, since it holds for the whole process.
    mode_t mask = umask(027);
    ASSERT_EQ(0, createTextFile("FRESH.SDF"));
    ASSERT_EQ(0, closeTextWrite());
    umask(mask);
    struct stat st;
    ASSERT_EQ(0, stat("FRESH.SDF", &st));
    EXPECT_EQ(static_cast<mode_t>(0640), st.st_mode & 07777);
}

// Renaming the new text onto KLLINK_.SDF would put a plain file in place of the link and leave the
// real list old. The save must therefore follow the link and do its work in the folder of the
// target.
TEST_F(DosFiles, ALinkedFileIsReplacedAtItsTarget) {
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
    EXPECT_EQ((std::vector<std::string>{"real.sdf"}), dirEntries(dir + "/store"));
}

TEST_F(DosFiles, TheNewTextWaitsUnderANameNoListMatches) {
    writeFile("KLNE3B_.SDF", "old");
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut(std::string(10000, 'x'));
    // Until the close the old list can still be read whole. The folder then holds three entries:
    // the list, "drive" and the waiting text.
    EXPECT_EQ("old", readFile("KLNE3B_.SDF"));
    auto entries = dirEntries(dir);
    ASSERT_EQ(3u, entries.size());
    for (const std::string& name : entries) {
        if (name == "KLNE3B_.SDF" || name == "drive")
            continue;
        // fnmatch gives nonzero when there is no match. A waiting text that did match would turn
        // up in a search for lists as a half-written one.
        EXPECT_NE(0, fnmatch("KL*.SDF", name.c_str(), FNM_CASEFOLD)) << name;
        EXPECT_NE(0, fnmatch("*.SDF", name.c_str(), FNM_CASEFOLD)) << name;
    }
    ASSERT_EQ(0, closeTextWrite());
    EXPECT_TRUE(readFile("KLNE3B_.SDF") == std::string(10000, 'x'));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

TEST_F(DosFiles, StaleNewTextsOfTheSameFileAreRemovedAtTheNextSave) {
    writeFile("KLNE3B_.SDF", "old");
    // What a save that was killed leaves behind: its new text, not yet renamed.
    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("half");
    auto during = dirEntries(dir);
    std::string stale;
    for (const std::string& n : during)
        if (n != "KLNE3B_.SDF" && n != "drive")
            stale = n;
    ASSERT_FALSE(stale.empty());
    // The waiting name is a dot, the list's name and a suffix. The dot and the 11 characters of
    // KLNE3B_.SDF make 12, so substr(12) is the suffix, and this builds the waiting name of a
    // different list.
    std::string other = "." + std::string("KLNE3C_.SDF") + stale.substr(12);
    writeFile(other, "another list's");
    writeFile(".KLNE3B_.SDF.keep", "not ours");
    // The close renames the waiting text onto the list, so its name disappears. A second hard link
    // keeps a file that can be renamed back to that name, which gives the state after a killed
    // save.
    ASSERT_EQ(0, link(stale.c_str(), (stale + ".copy").c_str())); // keep it past the close
    ASSERT_EQ(0, closeTextWrite());
    ASSERT_EQ(0, rename((stale + ".copy").c_str(), stale.c_str()));
    ASSERT_TRUE(fileExists(stale));

    ASSERT_EQ(0, createTextFile("KLNE3B_.SDF"));
    writeOut("whole");
    ASSERT_EQ(0, closeTextWrite());
    // The clean-up must match both the list's name and the form of the suffix: another list's
    // waiting text may belong to a save in progress, and a file that merely begins the same way is
    // the user's.
    EXPECT_FALSE(fileExists(stale));
    EXPECT_TRUE(fileExists(other));
    EXPECT_TRUE(fileExists(".KLNE3B_.SDF.keep"));
    EXPECT_EQ("whole", readFile("KLNE3B_.SDF"));
}

TEST_F(DosFiles, AFullDiskKeepsTheOldFile) {
    writeFile("KLNE3B_.SDF", "the old list\r\n");
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with EFBIG instead, which becomes the disk full error.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    // The create succeeds and the 5000 bytes pass the limit of 1000, so the error has to be kept
    // until the close. The results are checked after the limit and the signal are restored, so
    // that no failing check can leave them changed for later tests.
    std::uint8_t created = createTextFile("KLNE3B_.SDF");
    writeOut(std::string(5000, 'x'));
    std::uint8_t closed = closeTextWrite();

    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_EQ(0, created);
    EXPECT_EQ(dosError::diskFull, closed);
    EXPECT_EQ("the old list\r\n", readFile("KLNE3B_.SDF"));
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
}

TEST_F(DosFiles, AnUnwritableDirectoryKeepsTheOldFile) {
    ASSERT_EQ(0, mkdir("ro", 0755));
    writeFile("ro/KL.SDF", "old");
    ASSERT_EQ(0, chmod("ro", 0555));
    if (geteuid() == 0) {
        // Permissions do not stop root: the refusal comes from the host call.
        hostFaults::reset();
        for (unsigned k = 1; k <= 8; ++k)
            hostFaults::failCall(k, EACCES);
    }
    EXPECT_EQ(dosError::accessDenied, createTextFile("RO\\KL.SDF"));
    // After a refused create nothing is open, so the close has nothing to report and returns 0.
    // The refusal is known from the create alone, and a caller has to look at both results.
    EXPECT_EQ(0, closeTextWrite());
    hostFaults::reset();
    EXPECT_EQ("old", readFile("ro/KL.SDF"));
    EXPECT_EQ((std::vector<std::string>{"KL.SDF"}), dirEntries(dir + "/ro"));
}

// Every host call of a replace fails in turn: before the rename the old file
// stays, after it the new one is complete; never a temporary file left.
TEST_F(DosFiles, EachFailingCallOfAReplaceIsReported) {
    const std::string oldText = "old\r\n", newText(9000, 'n');
    // The write and the close run even after a failed create, as they may in a caller that checks
    // late. The first error is the one returned.
    auto replace = [&] {
        std::uint8_t e = createTextFile("KL.SDF");
        writeOut(newText);
        std::uint8_t c = closeTextWrite();
        return e != 0 ? e : c;
    };
    writeFile("KL.SDF", oldText);
    hostFaults::reset();
    ASSERT_EQ(0, replace());
    // A run without faults gives the number of host calls and the place of the rename among them.
    // The loop relies on each later run making the same calls in the same order, which is why it
    // restores the old text first.
    unsigned total = hostFaults::calls();
    const unsigned renameAt = hostFaults::lastCallNamed("rename");
    ASSERT_GT(renameAt, 0u);

    for (const auto& e : saveFaultErrors) {
        for (unsigned k = 1; k <= total; ++k) {
            writeFile("KL.SDF", oldText);
            hostFaults::reset();
            hostFaults::failCall(k, e.err);
            std::string call = hostFaults::callName(k);
            // A failure between the rename and the last call is still reported, although the new
            // text is already in place: the error then means that the change may not be safely on
            // disk.
            std::uint8_t result = replace();
            call = hostFaults::callName(k);
            SCOPED_TRACE("call " + std::to_string(k) + " " + call + " errno " +
                         std::to_string(e.err));
            bool closingTheDirectory = k == total; // after the sync: nothing to lose
            EXPECT_EQ(closingTheDirectory ? 0 : e.dos, result);
            const std::string& expected = k <= renameAt ? oldText : newText;
            EXPECT_TRUE(readFile("KL.SDF") == expected) << "the file is not the expected one";
            EXPECT_EQ((std::vector<std::string>{"KL.SDF", "drive"}), dirEntries(dir));
        }
    }
}

TEST_F(DosFiles, InterruptedAndShortWritesStillWriteEverything) {
    // The letters repeat every 26, so a piece that was lost or written twice after a short write
    // shifts the pattern and shows in the comparison.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += static_cast<char>('A' + i % 26);
    hostFaults::reset();
    ASSERT_EQ(0, createTextFile("KL.SDF"));
    writeOut(text);
    ASSERT_EQ(0, closeTextWrite());
    unsigned total = hostFaults::calls();
    for (unsigned k = 1; k <= total; ++k) {
        // Each host call in turn is first interrupted with EINTR and then marked for a short
        // write. Neither is an error: the save must repeat the call or write the rest.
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
            EXPECT_EQ((std::vector<std::string>{"KL.SDF", "drive"}), dirEntries(dir));
        }
    }
}

TEST_F(DosFiles, BytesAreReadAtOffsetsFromZero) {
    // The length 5 is needed because the data starts with a NUL, which would otherwise end the
    // string at once.
    writeFile(drive + "/DATA.BIN", std::string("\x00\x01\x02\x03\xFF", 5));
    ASSERT_EQ(0, openByteRead("C:\\DATA.BIN"));
    seekByte(3);
    EXPECT_EQ(3, readByte());
    EXPECT_EQ(255, readByte());
    EXPECT_FALSE(byteReadPastEnd());
    seekByte(0);
    EXPECT_EQ(0, readByte());
    EXPECT_EQ(1, readByte());
    seekByte(5);
    // Offset 5 is just past the last byte. The read gives 0, the same value as the real byte at
    // offset 0, so byteReadPastEnd is the one way to tell them apart. Reading the last byte, 255
    // at offset 4, does not set it.
    EXPECT_EQ(0, readByte());
    EXPECT_TRUE(byteReadPastEnd());
    closeByteRead();
    EXPECT_EQ(dosError::fileNotFound, openByteRead("C:\\NONE.BIN"));
}

TEST_F(DosFiles, HostErrorsBecomeDosNumbers) {
    // EIO is the case that needs the direction: 29 when writing, 30 when reading.
    const struct {
        int err;
        bool writing;
        std::uint8_t dos;
    } cases[] = {
        {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4}, {EACCES, true, 5},
        {EPERM, true, 5},   {EROFS, true, 19},   {ENOSPC, true, 39}, {EDQUOT, true, 39},
        {EFBIG, true, 39},  {EIO, true, 29},     {EIO, false, 30},   {ENAMETOOLONG, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(c.dos, dosErrorFromErrno(c.err, c.writing));
    }
    EXPECT_EQ(dosError::outOfPaper, deviceErrorFromErrno(ENOSPC));
    EXPECT_EQ(dosError::driveNotReady, deviceErrorFromErrno(ENODEV));
}

TEST_F(DosFiles, PlainFileNamesHoldNoPathOrRefusedCharacter) {
    // The name must be one part without a drive or folder, so both slashes and the colon are
    // refused, as are wildcards and control characters such as the tab. Bytes above 127 are
    // allowed. The \x81 literal is split because E is a hex digit.
    const struct {
        std::string_view name;
        bool plain;
    } cases[] = {
        {"KLNE3B_.SDF", true},
        {"KL_____.SDF", true},
        {"KL\x81"
         "E.SDF",
         true},
        {"KL/E.SDF", false},
        {"KL\\E.SDF", false},
        {"KL:E.SDF", false},
        {"KL*E.SDF", false},
        {"KL?E.SDF", false},
        {"KL\"E.SDF", false},
        {"KL<E.SDF", false},
        {"KL>E.SDF", false},
        {"KL|E.SDF", false},
        {"KL\tE.SDF", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(c.plain, isPlainFileName(c.name));
    }
}

} // namespace
