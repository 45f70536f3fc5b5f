// The lock that keeps two programs off one list, the identity a save checks,
// and the marks on a save's temporary files that the clean-up respects.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "files/save/list_lock.h"
#include "support/temp_dir.h"

namespace {

// Two locks in one process play two programs that want the same list; where a real second process
// is needed, childHolding makes one.
class ListLockTest : public TempDirTest {
  protected:
    void TearDown() override {
        // Runs also for locks that a test never took or has already let go, so unlockListFile must
        // accept a ListLock in its initial state.
        unlockListFile(first);
        unlockListFile(second);
        TempDirTest::TearDown();
    }

    LockOutcome lock(ListLock& l, const char* path = "KLNE3B_.SDF") {
        return lockListFile(path, l, err);
    }

    ListLock first, second;
    int err = 0;
};

// A child that takes the lock and waits; returns its pid once it holds it.
pid_t childHolding(const char* path, bool asNobody) {
    // The child reports through this pipe after its attempt to lock, so the parent's read waits
    // just as long as needed and no test has to sleep.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // Root passes the permission checks on files, so a root child becomes another user first.
        // The group goes before the user: after setuid the process may no longer change its group.
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        ListLock held;
        int e = 0;
        char outcome = lockListFile(path, held, e) == LockOutcome::held ? 'h' : 'x';
        // The outcome and the locked flag are reported apart, as the parent accepts only a list
        // that is held with a real lock.
        char kind = held.locked ? 'l' : 'u';
        char report[2] = {outcome, kind};
        if (write(ready[1], report, 2) != 2)
            _exit(3);
        // The lock lasts as long as the child's open descriptor, so the child sleeps here until it
        // is killed.
        pause();
        _exit(0);
    }
    // With its own writing end still open, the parent would never see the end of the pipe, and
    // would wait forever for a child that ended without a report.
    close(ready[1]);
    char report[2] = {0, 0};
    ssize_t n = read(ready[0], report, 2);
    close(ready[0]);
    if (n != 2 || report[0] != 'h' || report[1] != 'l') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// The child gets no chance to unlock, as with a killed program. Waiting for its end makes sure
// that its descriptors are closed before the test tries the lock again. Callers check first that
// pid is above 0.
void endChild(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

TEST_F(ListLockTest, ASecondHolderFindsTheListBusyUntilTheFirstLetsGo) {
    writeFile("KLNE3B_.SDF", "list");
    ASSERT_EQ(LockOutcome::held, lock(first));
    EXPECT_TRUE(first.locked);
    EXPECT_GE(first.fd, 0);
    // Two opens of one file in one process conflict as two programs do.
    EXPECT_EQ(LockOutcome::busy, lock(second));
    EXPECT_EQ(EAGAIN, err);
    // A refused attempt keeps no descriptor open.
    EXPECT_EQ(-1, second.fd);
    unlockListFile(first);
    EXPECT_EQ(LockOutcome::held, lock(second));
}

TEST_F(ListLockTest, AKilledHolderFreesTheList) {
    writeFile("KLNE3B_.SDF", "list");
    pid_t holder = childHolding("KLNE3B_.SDF", false);
    ASSERT_GT(holder, 0);
    EXPECT_EQ(LockOutcome::busy, lock(first));
    endChild(holder);
    EXPECT_EQ(LockOutcome::held, lock(first));
}

TEST_F(ListLockTest, AListThatMayOnlyBeReadIsLockedForReading) {
    // The child runs as another user when the test is root, and needs search permission on the
    // folder to reach the list.
    ASSERT_EQ(0, chmod(dir.c_str(), 0755));
    writeFile("KLNE3B_.SDF", "list");
    ASSERT_EQ(0, chmod("KLNE3B_.SDF", 0444));
    pid_t reader = childHolding((dir + "/KLNE3B_.SDF").c_str(), true);
    ASSERT_GT(reader, 0) << "the reader could not lock the list";
    // A writer waits for the reader, and the reader's lock holds nobody else
    // who only reads; here we are root and open for writing.
    EXPECT_EQ(LockOutcome::busy, lock(first));
    endChild(reader);
    EXPECT_EQ(LockOutcome::held, lock(first));
}

TEST_F(ListLockTest, OnlyARegularFileIsEverALockedList) {
    ASSERT_EQ(0, mkdir("FOLDER.SDF", 0755));
    ASSERT_EQ(0, mkfifo("FIFO.SDF", 0644));
    EXPECT_EQ(LockOutcome::notAFile, lock(first, "FOLDER.SDF"));
    // Nobody has the other end of the FIFO open, so an open that waited for one would hang here.
    EXPECT_EQ(LockOutcome::notAFile, lock(first, "FIFO.SDF"));
    EXPECT_EQ(LockOutcome::failed, lock(first, "MISSING.SDF"));
    EXPECT_EQ(ENOENT, err);
    EXPECT_EQ(-1, first.fd);
}

TEST_F(ListLockTest, TheIdentityTellsTheLockedFileFromAnyOther) {
    writeFile("KLNE3B_.SDF", "list");
    ASSERT_EQ(LockOutcome::held, lock(first));
    struct stat st;
    ASSERT_EQ(0, stat("KLNE3B_.SDF", &st));
    EXPECT_EQ(st.st_ino, first.identity.inode);
    EXPECT_EQ(4, first.identity.size);
    EXPECT_TRUE(stillTheSameFile(first.identity, "KLNE3B_.SDF"));

    // The changes are plain function pointers: their lambdas capture nothing and work on the fixed
    // name of the list.
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"written in place", [] { writeFile("KLNE3B_.SDF", "list, changed"); }},
        {"replaced by a rename",
         [] {
             // The new file holds the same four bytes, so neither size nor text tells it from the
             // locked one.
             writeFile("other", "list");
             ASSERT_EQ(0, rename("other", "KLNE3B_.SDF"));
         }},
        {"replaced by a link elsewhere",
         [] {
             writeFile("notes.txt", "list");
             ASSERT_EQ(0, unlink("KLNE3B_.SDF"));
             ASSERT_EQ(0, symlink("notes.txt", "KLNE3B_.SDF"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case leaves a link under this name; without the unlink, writeFile would write
        // through it into notes.txt.
        unlink("KLNE3B_.SDF");
        writeFile("KLNE3B_.SDF", "list");
        ASSERT_EQ(LockOutcome::held, lock(first));
        ASSERT_TRUE(stillTheSameFile(first.identity, "KLNE3B_.SDF"));
        c.change();
        EXPECT_FALSE(stillTheSameFile(first.identity, "KLNE3B_.SDF"));
        // errno tells the two kinds of "no" apart: 0 when a file was found and is another one,
        // ENOENT below when there is none.
        EXPECT_EQ(0, errno);
    }
    unlink("KLNE3B_.SDF");
    EXPECT_FALSE(stillTheSameFile(first.identity, "KLNE3B_.SDF"));
    EXPECT_EQ(ENOENT, errno);
}

TEST_F(ListLockTest, AListReachedThroughALinkIsTheLinkedFile) {
    ASSERT_EQ(0, mkdir("store", 0755));
    writeFile("store/real.sdf", "list");
    ASSERT_EQ(0, symlink("store/real.sdf", "KLNE3B_.SDF"));
    ASSERT_EQ(LockOutcome::held, lock(first));
    EXPECT_TRUE(stillTheSameFile(first.identity, "KLNE3B_.SDF"));
    // The lock is on the file and not on the name, so the direct path to the target finds it busy
    // too.
    EXPECT_EQ(LockOutcome::busy, lock(second, "store/real.sdf"));
}

TEST_F(ListLockTest, TheCleanUpRemovesOnlyFilesNoProgramWrites) {
    int fd = open(".KLNE3B_.SDF.abcdef.kwanto-tmp", O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The claim marks the file through fd and lasts while fd is open; the second file below never
    // gets a mark, like one whose writer has died.
    ASSERT_TRUE(claimNewFile(fd, ".KLNE3B_.SDF.abcdef.kwanto-tmp"));
    writeFile(".KLNE3B_.SDF.ghijkl.kwanto-tmp", "left by a killed save");

    EXPECT_FALSE(removeIfAbandoned(".KLNE3B_.SDF.abcdef.kwanto-tmp"));
    EXPECT_TRUE(fileExists(".KLNE3B_.SDF.abcdef.kwanto-tmp"));
    EXPECT_TRUE(removeIfAbandoned(".KLNE3B_.SDF.ghijkl.kwanto-tmp"));
    EXPECT_FALSE(fileExists(".KLNE3B_.SDF.ghijkl.kwanto-tmp"));

    close(fd); // the writer is gone
    EXPECT_TRUE(removeIfAbandoned(".KLNE3B_.SDF.abcdef.kwanto-tmp"));
    EXPECT_FALSE(fileExists(".KLNE3B_.SDF.abcdef.kwanto-tmp"));
}

TEST_F(ListLockTest, AFileTakenByTheCleanUpCannotBeClaimed) {
    // Another program's clean-up holds the file that we have just made.
    int fd = open(".new", O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    pid_t cleaner = childHolding(".new", false);
    ASSERT_GT(cleaner, 0);
    // The child holds its lock on the same file through a descriptor of its own, so the mark
    // cannot be set.
    EXPECT_FALSE(claimNewFile(fd, ".new"));
    endChild(cleaner);
    // And once it has removed it, the mark cannot stand for the name.
    ASSERT_EQ(0, unlink(".new"));
    // fd still reaches the nameless file and no lock is in the way now. The claim must fail
    // because the name no longer leads to that file.
    EXPECT_FALSE(claimNewFile(fd, ".new"));
    close(fd);
}

// What an overview asks before it reads a list: whether a program holds it
// to change it. A holder that only reads (a list of mode 0444) is no such.
TEST_F(ListLockTest, AHolderThatMayChangeTheListIsSeenWithoutALock) {
    writeFile("KLNE3B_.SDF", "list");
    EXPECT_FALSE(listFileLockedByOther("KLNE3B_.SDF"));
    pid_t holder = childHolding("KLNE3B_.SDF", false);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(listFileLockedByOther("KLNE3B_.SDF"));
    // Looking took no lock: the list is as busy as before, and free after.
    EXPECT_EQ(LockOutcome::busy, lock(first));
    endChild(holder);
    EXPECT_FALSE(listFileLockedByOther("KLNE3B_.SDF"));
    EXPECT_EQ(LockOutcome::held, lock(first));

    ASSERT_EQ(0, chmod(dir.c_str(), 0755));
    ASSERT_EQ(0, chmod("KLNE3B_.SDF", 0444));
    unlockListFile(first);
    pid_t reader = childHolding((dir + "/KLNE3B_.SDF").c_str(), true);
    ASSERT_GT(reader, 0);
    EXPECT_FALSE(listFileLockedByOther("KLNE3B_.SDF"));
    endChild(reader);
    EXPECT_FALSE(listFileLockedByOther("NOLIST.SDF"));
}
