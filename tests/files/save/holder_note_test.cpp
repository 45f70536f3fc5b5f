// The note of who holds a list: written beside it, read back, ignored when
// its process is gone, removed only by its own process.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "files/save/holder_note.h"
#include "support/temp_dir.h"

namespace {

class HolderNoteTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("KLNE3B_.SDF", "list");
        ::chmod("KLNE3B_.SDF", 0640);
        ::stat("KLNE3B_.SDF", &list);
    }
    struct stat list {};
    FileIdentity written;
    const std::string note = ".KLNE3B_.SDF.kwanto-holder";
};

std::string hostHere() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// A process id that is surely gone: a child that has ended and been reaped.
long goneProcess() {
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(HolderNoteTest, TellsWhoSinceWhenAndWhere) {
    std::time_t before = std::time(nullptr);
    ASSERT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_EQ(static_cast<long>(getpid()), found.pid);
    EXPECT_EQ(hostHere(), found.host);
    EXPECT_GE(found.since, before);
    EXPECT_LE(found.since, std::time(nullptr));
    EXPECT_NE('\0', found.user[0]);
    // Readable by whoever may read the list, and nothing else is left.
    struct stat st;
    ASSERT_EQ(0, ::stat(note.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_EQ((std::vector<std::string>{note, "KLNE3B_.SDF", "drive"}), dirEntries(dir));
    removeHolderNote("KLNE3B_.SDF", written);
    EXPECT_FALSE(fileExists(note));
}

// Switched off (to measure what the note costs a load), no note is written.
TEST_F(HolderNoteTest, NotesSwitchedOffAreNotWritten) {
    writeHolderNotes(false);
    EXPECT_FALSE(writeHolderNote("KLNE3B_.SDF", list, written));
    writeHolderNotes(true);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
    EXPECT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    EXPECT_TRUE(fileExists(note));
}

// A note there before (left by a killed program) is replaced through a name
// of this process's own, and a file at that name is never written through.
TEST_F(HolderNoteTest, AFileAtTheNotesTemporaryNameIsNeverWrittenThrough) {
    writeFile(note, "user=leraar2\nhost=other\npid=1\nsince=0\n");
    // A link at the name the note is written under, to a file of ours.
    writeFile("mine.txt", "my own notes");
    std::string temp = note + "." + std::to_string(getpid());
    ASSERT_EQ(0, ::link("mine.txt", temp.c_str()));
    EXPECT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    EXPECT_EQ("my own notes", readFile("mine.txt"));
    HolderNote found;
    EXPECT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_EQ(static_cast<long>(getpid()), found.pid);
    EXPECT_FALSE(fileExists(temp));
}

// Only the note this process wrote goes: one that took its place (another
// program's, on a file system without locks), by a new file or written into
// the same one, stays, and so does one that was there before.
TEST_F(HolderNoteTest, ANoteOfAnotherProcessStays) {
    std::string text = "user=leraar2\nhost=" + hostHere() + "\npid=1\nsince=0\n";
    writeFile(note, text);
    removeHolderNote("KLNE3B_.SDF", written);
    EXPECT_EQ(text, readFile(note));

    ASSERT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    writeFile(note + ".new", text);
    ASSERT_EQ(0, ::rename((note + ".new").c_str(), note.c_str()));
    removeHolderNote("KLNE3B_.SDF", written);
    EXPECT_EQ(text, readFile(note));

    ASSERT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    struct stat mine;
    ASSERT_EQ(0, ::stat(note.c_str(), &mine));
    // The same file, the same size, a later time of change.
    std::string same = readFile(note);
    same[same.find("pid=") + 4] = same[same.find("pid=") + 4] == '9' ? '8' : '9';
    timespec later[2] = {{0, UTIME_OMIT}, mine.st_mtim};
    later[1].tv_nsec = (later[1].tv_nsec + 1) % 1000000000;
    writeFile(note, same);
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, note.c_str(), later, 0));
    struct stat theirs;
    ASSERT_EQ(0, ::stat(note.c_str(), &theirs));
    ASSERT_EQ(mine.st_ino, theirs.st_ino);
    removeHolderNote("KLNE3B_.SDF", written);
    EXPECT_EQ(same, readFile(note));
}

const struct {
    const char* text;
    bool read;
} noteCases[] = {
    {"user=leraar2\nhost=school-srv\npid=4242\nsince=1766658120\n", true}, // another host
    {"user=leraar2\nhost=school-srv\npid=4242\n", false},                  // no time
    {"user=\nhost=school-srv\npid=4242\nsince=1\n", false},                // no user
    {"user=leraar2\nhost=school-srv\npid=-3\nsince=1\n", false},           // no process
    {"user=leraar2\nhost=school-srv\npid=12x\nsince=1\n", false},
    {"uid=4242\nhost=school-srv\npid=4242\nsince=1\n", true}, // by number
    {"uid=x\nhost=school-srv\npid=4242\nsince=1\n", false},
    {"", false},
    {"garbage", false},
};

TEST_F(HolderNoteTest, OnlyAWholeNoteIsRead) {
    for (const auto& c : noteCases) {
        SCOPED_TRACE(c.text);
        writeFile(note, c.text);
        HolderNote found;
        EXPECT_EQ(c.read, readHolderNote("KLNE3B_.SDF", found));
    }
}

TEST_F(HolderNoteTest, ANoteWhoseProcessIsGoneFromThisHostIsStale) {
    writeFile(note, "user=leraar2\nhost=" + hostHere() + "\npid=" + std::to_string(goneProcess()) +
                        "\nsince=1\n");
    HolderNote found;
    EXPECT_FALSE(readHolderNote("KLNE3B_.SDF", found));
    // The same process id on another machine cannot be looked at: it holds.
    writeFile(note, "user=leraar2\nhost=other-" + hostHere() +
                        "\npid=" + std::to_string(goneProcess()) + "\nsince=1\n");
    EXPECT_TRUE(readHolderNote("KLNE3B_.SDF", found));
}

TEST_F(HolderNoteTest, TheUserIsNamedWhenTheNoteIsRead) {
    ASSERT_TRUE(writeHolderNote("KLNE3B_.SDF", list, written));
    // Written by number, so that a load needs no look-up of the accounts.
    std::string text = readFile(note);
    EXPECT_EQ("uid=" + std::to_string(geteuid()) + "\n", text.substr(0, text.find('\n') + 1));
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    passwd* me = getpwuid(geteuid());
    ASSERT_NE(nullptr, me);
    EXPECT_STREQ(me->pw_name, found.user);
    // A number the accounts do not know is told as the number; a name in
    // the note is taken as it stands.
    writeFile(note, "uid=4000000000\nhost=srv\npid=4242\nsince=1\n");
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_STREQ("4000000000", found.user);
    writeFile(note, "user=leraar2\nuid=0\nhost=srv\npid=4242\nsince=1\n");
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_STREQ("leraar2", found.user);
}

TEST_F(HolderNoteTest, ControlCharactersOfANoteNeverReachTheTerminal) {
    writeFile(note, "user=le\x1b[2Jraar\nhost=srv\x07\npid=4242\nsince=1\n");
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_STREQ("le?[2Jraar", found.user);
    EXPECT_STREQ("srv?", found.host);
}

TEST_F(HolderNoteTest, TheTimeIsTheClockTimeTodayAndTheDateBefore) {
    HolderNote n;
    n.since = std::time(nullptr);
    char text[32];
    holderSince(n, text, sizeof text);
    EXPECT_EQ(5u, std::strlen(text));
    EXPECT_EQ(':', text[2]);
    n.since -= 3 * 24 * 3600;
    holderSince(n, text, sizeof text);
    EXPECT_EQ(16u, std::strlen(text)); // 2026-12-22 10:42
}

// A note on the list as another process could take it: a lock beyond the
// list's bytes whose start says the account and the process, its length the
// time. Held by `fd` (an open file of the list) until it is closed.
bool lockNote(int fd, unsigned long uid, long pid, std::time_t since) {
    struct flock note {};
    note.l_type = F_RDLCK;
    note.l_whence = SEEK_SET;
    note.l_start =
        (off_t{1} << 62) + static_cast<off_t>((static_cast<unsigned long long>(uid) << 22) |
                                              static_cast<unsigned long long>(pid));
    note.l_len = static_cast<off_t>(since);
    return ::fcntl(fd, F_OFD_SETLK, &note) == 0;
}

std::string myName() {
    passwd* me = getpwuid(geteuid());
    return me != nullptr ? me->pw_name : std::to_string(geteuid());
}

// The note on the list: one lock, nothing beside the list, gone with the lock.
TEST_F(HolderNoteTest, TheNoteOnTheListNamesItsHolderAndGoesWithTheLock) {
    ListLock held;
    int err = 0;
    ASSERT_EQ(LockOutcome::held, lockListFile("KLNE3B_.SDF", held, err));
    std::time_t before = std::time(nullptr);
    ASSERT_TRUE(writeHolderNoteOnList(held.fd, held.status.st_dev, held.writable));
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_TRUE(found.onList);
    EXPECT_TRUE(found.theirs);
    EXPECT_EQ(static_cast<long>(getpid()), found.pid);
    EXPECT_EQ(myName(), found.user);
    EXPECT_EQ(hostHere(), found.host);
    EXPECT_EQ(0, std::strncmp("kwanto", found.program, 6));
    EXPECT_GE(found.since, before);
    EXPECT_EQ((std::vector<std::string>{"KLNE3B_.SDF", "drive"}), dirEntries(dir));
    unlockListFile(held);
    EXPECT_FALSE(readHolderNote("KLNE3B_.SDF", found));
}

// A note on the list that anyone who may read it could take: it counts only
// when its process is a KWANTO program of the account it names, started
// before the note and holding the list.
TEST_F(HolderNoteTest, ANoteOnTheListCountsOnlyForItsOwnProcess) {
    int fd = ::open("KLNE3B_.SDF", O_RDONLY);
    ASSERT_LE(0, fd);
    std::time_t now = std::time(nullptr);
    // Our own process, said to be another account's: not theirs, but ours.
    ASSERT_TRUE(lockNote(fd, geteuid() + 1000, getpid(), now));
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_FALSE(found.theirs);
    EXPECT_EQ(myName(), found.writer);
    EXPECT_EQ(static_cast<long>(getpid()), found.pid);
    ::close(fd);
    // A process that started after the note (a number taken again), a
    // process that is gone, and one that does not hold the list: stale.
    const struct {
        long pid;
        std::time_t since;
    } stale[] = {{getpid(), 1}, {goneProcess(), now}};
    for (const auto& c : stale) {
        SCOPED_TRACE(c.pid);
        fd = ::open("KLNE3B_.SDF", O_RDONLY);
        ASSERT_TRUE(lockNote(fd, geteuid(), c.pid, c.since));
        EXPECT_FALSE(readHolderNote("KLNE3B_.SDF", found));
        ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found, true));
        EXPECT_TRUE(found.stale);
        ::close(fd);
    }
    // Our own account and process, by a note whose lock is another file's:
    // the list is not open in our process at all once that file is closed,
    // and a note of a child that holds it elsewhere is no note of ours.
    pid_t child = fork();
    if (child == 0) {
        int f = ::open("KLNE3B_.SDF", O_RDONLY);
        lockNote(f, geteuid(), getppid(), std::time(nullptr));
        ::pause();
        _exit(0);
    }
    for (int i = 0; i < 200 && !readHolderNote("KLNE3B_.SDF", found, true); ++i)
        ::usleep(10000);
    EXPECT_FALSE(readHolderNote("KLNE3B_.SDF", found)) << "the note of a process without the list";
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// A note beside the list names its writer, whoever it says.
TEST_F(HolderNoteTest, ANoteBesideTheListOfAnotherAccountIsNotTheirs) {
    writeFile(note, "uid=" + std::to_string(geteuid() + 1000) + "\nhost=" + hostHere() +
                        "\npid=1\nsince=" + std::to_string(std::time(nullptr)) + "\n");
    HolderNote found;
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_FALSE(found.theirs);
    EXPECT_FALSE(found.onList);
    EXPECT_EQ(myName(), found.writer);
    // Its own writer's: theirs.
    writeFile(note, "uid=" + std::to_string(geteuid()) + "\nhost=other-" + hostHere() +
                        "\npid=1\nsince=1\n");
    ASSERT_TRUE(readHolderNote("KLNE3B_.SDF", found));
    EXPECT_TRUE(found.theirs);
}

// A note's temporary file left by a killed program goes with the save's
// clean-up; one of a living program stays while it can be being written.
TEST_F(HolderNoteTest, ANotesTemporaryFileOfAGoneProcessIsCleaned) {
    const struct {
        const char* entry;
        bool temp;
    } names[] = {
        {".KLNE3B_.SDF.kwanto-holder.4242", true}, {".klne3b_.sdf.kwanto-holder.7", true},
        {".KLNE3B_.SDF.kwanto-holder", false},     {".KLNE3B_.SDF.kwanto-holder.", false},
        {".KLNE3B_.SDF.kwanto-holder.12x", false}, {".KLNE3C_.SDF.kwanto-holder.4242", false},
        {"KLNE3B_.SDF.kwanto-holder.4242", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(c.temp, isHolderNoteTemp(c.entry, "KLNE3B_.SDF")) << c.entry;
    std::string gone = note + "." + std::to_string(goneProcess());
    std::string alive = note + "." + std::to_string(getpid());
    std::string old = note + ".1";
    for (const std::string& f : {gone, alive, old})
        writeFile(f, "uid=0\n");
    timespec longAgo[2] = {{std::time(nullptr) - 700, 0}, {std::time(nullptr) - 700, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, old.c_str(), longAgo, 0));
    for (const std::string& f : {gone, alive, old})
        removeStaleNoteTemp(f.c_str());
    EXPECT_FALSE(fileExists(gone));
    EXPECT_TRUE(fileExists(alive));
    EXPECT_FALSE(fileExists(old));
}

} // namespace
