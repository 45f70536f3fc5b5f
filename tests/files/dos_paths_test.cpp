/*
 * Checks how DOS names are recognised, taken apart and turned into host paths. hostPathOf and the
 * opens look up each part of a name whatever its case, starting from the current folder or from
 * the folder that stands for drive C:, which driveCRoot takes from the environment. Joining,
 * splitting and base names are checked on text alone. The lookups need the fixture's temporary
 * folder as current folder and its "drive" subfolder as drive C:, and some tests change the
 * environment of the whole process.
 */
#include "files/dos_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "files/text/byte_reading.h"
#include "files/dos_errors.h"
#include "files/text/text_reading.h"
#include "files/text/text_writing.h"
#include "support/temp_dir.h"

namespace {

class DosPaths : public TempDirTest {};

// The lookup is seen through openTextRead, and the text in each file tells which file was found.
// This needs a host file system that keeps AB and Ab apart; on another one the second write would
// replace the first.
TEST_F(DosPaths, NamesAreFoundWhateverTheirCase) {
    ASSERT_EQ(0, mkdir((drive + "/system").c_str(), 0755));
    ASSERT_EQ(0, mkdir("Sub", 0755));
    writeFile("kl_____.sdf", "lower");
    writeFile("AB", "upper");
    writeFile("Ab", "mixed");
    writeFile("Sub/Inner.Txt", "inner");
    writeFile(drive + "/system/permdata.dat", "perm");
    // A missing last part gives fileNotFound, while a missing folder, a refused character or a
    // climb above the starting folder gives pathNotFound. Only drive C: exists, so D: is an
    // invalid drive.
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

TEST_F(DosPaths, PlainFileNamesHoldNoPathOrRefusedCharacter) {
    // A byte above 127 is an ordinary character here, while an empty name is refused.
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

// A file made with its folders: what is there is found as an open finds it,
// what is missing is named in capitals, folders and all.
TEST_F(DosPaths, AMakeNamesMissingPartsInCapitals) {
    ASSERT_EQ(0, mkdir((drive + "/system").c_str(), 0755));
    ASSERT_EQ(0, mkdir((drive + "/System").c_str(), 0755));
    writeFile(drive + "/system/PermData.dat", "perm");
    ASSERT_EQ(0, mkdir((drive + "/Rapport").c_str(), 0755));
    // Both "system" and "System" exist. The first name matches "system" exactly; "SYSTEM" matches
    // neither exactly and takes "System", since 'S' sorts before 's'. Once a part is missing, the
    // rest is new and goes to capitals, so "rapport\klas" gives /Rapport/KLAS.
    const struct {
        std::string_view name, path;
    } cases[] = {
        {"c:\\system\\permdata.dat", "/system/PermData.dat"}, // found whatever its case
        {"c:\\SYSTEM\\new.dat", "/System/NEW.DAT"},          // the first in byte order
        {"c:\\rapport\\klas\\lijst.txt", "/Rapport/KLAS/LIJST.TXT"},
        {"c:\\nieuw\\sub\\x.txt", "/NIEUW/SUB/X.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        HostPath path;
        ASSERT_EQ(0, hostPathOf(c.name, PathLookup::makeWithFolders, path));
        EXPECT_EQ(drive + std::string(c.path), path.view());
    }
    // A drive C: whose folder is not there yet is made too.
    setenv("KWANTO_DRIVE_C", (dir + "/elsewhere/C").c_str(), 1);
    // The new root holds nothing, so the name that found system/PermData.dat above now comes out
    // in capitals. The root itself keeps its case: "elsewhere" is not changed.
    HostPath path;
    ASSERT_EQ(0, hostPathOf("c:\\system\\permdata.dat", PathLookup::makeWithFolders, path));
    EXPECT_EQ(dir + "/elsewhere/C/SYSTEM/PERMDATA.DAT", path.view());
    EXPECT_EQ(dosError::invalidDrive, hostPathOf("D:\\X", PathLookup::makeWithFolders, path));
    EXPECT_EQ(dosError::pathNotFound, hostPathOf("c:\\A*B\\X", PathLookup::makeWithFolders, path));
}

TEST_F(DosPaths, DriveCComesFromTheEnvironment) {
    // KWANTO_DRIVE_C comes first and is used as it stands. An empty value counts as unset, and
    // then XDG_DATA_HOME with /kwanto/C follows, but only if it is absolute. In the third case
    // both are passed over, so HOME gives /home/t/.local/share/kwanto/C. With nothing set there is
    // no drive and driveCRoot returns false.
    const struct {
        const char *driveC, *dataHome, *home, *root;
    } cases[] = {
        {"/srv/c", "/data", "/home/t", "/srv/c"},
        {nullptr, "/data", "/home/t", "/data/kwanto/C"},
        {"", "data", "/home/t", "/home/t/.local/share/kwanto/C"}, // a relative XDG path is ignored
        {nullptr, nullptr, nullptr, nullptr},
    };
    const char* names[] = {"XDG_DATA_HOME", "HOME"};
    // The old values are copied, because the pointer from getenv may no longer hold after a
    // setenv. An empty optional means that the variable was not set, which differs from set but
    // empty.
    std::optional<std::string> before[2];
    for (int i = 0; i < 2; ++i)
        if (const char* v = std::getenv(names[i]))
            before[i] = v;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root != nullptr ? c.root : "none");
        // A null value removes the variable, so that unset and empty can be tested as separate
        // cases.
        auto put = [](const char* name, const char* value) {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        put("KWANTO_DRIVE_C", c.driveC);
        put("XDG_DATA_HOME", c.dataHome);
        put("HOME", c.home);
        HostPath root;
        EXPECT_EQ(c.root != nullptr, driveCRoot(root));
        if (c.root != nullptr) {
            EXPECT_EQ(std::string_view(c.root), root.view());
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (before[i])
            setenv(names[i], before[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(DosNames, RootedOnesAndTheirCharacters) {
    // A drive letter with its colon is enough to make a name rooted, even without a slash as in
    // "d:x.txt"; a digit is no drive letter. The character test accepts separators but refuses
    // every colon, so a caller has to take the drive off first. An empty name passes it.
    const struct {
        std::string_view name;
        bool rooted, characters;
    } cases[] = {
        {"C:\\RAPPORT\\KLAS.TXT", true, false}, {"d:x.txt", true, false}, // the drive's colon
        {"\\RAPPORT\\KLAS.TXT", true, true},  {"/tmp/report.txt", true, true},
        {"LIJST.TXT", false, true},             {"SUB\\LIJST.TXT", false, true},
        {"A*B.TXT", false, false},              {"SUB\\A?B", false, false},
        {"1:X", false, false},                  {"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(c.rooted, isRootedDosName(c.name));
        EXPECT_EQ(c.characters, hasOnlyNameCharacters(c.name));
    }
}

TEST(HostPaths, AreJoinedAndSplitAtTheirLastSlash) {
    const struct {
        std::string_view dir, name, joined, base;
    } cases[] = {
        {"", "KL.SDF", "KL.SDF", "KL.SDF"}, // the current folder
        {"store", "KL.SDF", "store/KL.SDF", "KL.SDF"},
        {"store/", "KL.SDF", "store/KL.SDF", "KL.SDF"}, // one slash between
        {"/", "KL.SDF", "/KL.SDF", "KL.SDF"},           // the root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir));
        HostPath dir, path, splitDir;
        dir.clear();
        ASSERT_TRUE(dir.append(c.dir));
        ASSERT_TRUE(joinHostPath(dir, c.name, path));
        EXPECT_EQ(c.joined, path.view());
        std::string_view base;
        ASSERT_TRUE(splitHostPath(path, splitDir, base));
        EXPECT_EQ(c.base, base);
        // The split drops the slash between folder and name, so "store/" comes back as "store".
        // The root keeps its slash, as an empty folder would mean the current one.
        EXPECT_EQ(c.dir == "store/" ? "store" : c.dir, splitDir.view());
    }
    static HostPath full, longPath;
    full.clear();
    // The folder takes capacity - 2 characters, and the slash with the six of KL.SDF brings the
    // path to capacity + 5. The join must return false and not give a shortened path, which could
    // name another file.
    ASSERT_TRUE(full.append(std::string(HostPath::capacity - 2, 'a')));
    EXPECT_FALSE(joinHostPath(full, "KL.SDF", longPath)); // it does not fit
}

TEST(DosBaseName, IsWhatComesAfterTheDriveAndTheFolders) {
    // A name that ends in a separator has an empty base name, so callers must expect an empty
    // result.
    const struct {
        std::string_view name, base;
    } cases[] = {
        {"KLNE3B_.SDF", "KLNE3B_.SDF"}, {"C:\\SYSTEM\\PERMDATA.DAT", "PERMDATA.DAT"},
        {"c:lijst.txt", "lijst.txt"},   {"sub/inner.txt", "inner.txt"},
        {"\\RAPPORT\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(c.base, dosBaseName(c.name));
    }
}

// Every read opens through openRegularForReading: a FIFO, a device or a
// directory is refused at once.
TEST_F(DosPaths, OnlyRegularFilesAreOpenedForReading) {
    ASSERT_EQ(0, mkfifo("KLFIFO.SDF", 0644));
    EXPECT_EQ(dosError::accessDenied, openTextRead("KLFIFO.SDF"));
    EXPECT_EQ(dosError::accessDenied, openByteRead("KLFIFO.SDF"));
    // The value 7 stands for an old descriptor. A refusal must set it to -1, so that a caller
    // cannot read from or close a file that is not its own.
    int fd = 7;
    EXPECT_EQ(dosError::accessDenied, openRegularForReading("drive", fd));
    // No file called NUL was made here, yet the answer is accessDenied and not fileNotFound: the
    // name alone is enough for the refusal.
    EXPECT_EQ(dosError::accessDenied, openRegularForReading("NUL", fd));
    EXPECT_EQ(-1, fd);
}

} // namespace
