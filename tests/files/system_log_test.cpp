#include "files/system_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"

namespace {

// The lines logged while `run` runs, as syslog(3) also writes them to
// standard error (LOG_PERROR): a test has no log socket of its own.
template <typename Run> std::string loggedBy(const std::string& dir, Run run) {
    const std::string path = dir + "/logged";
    ::openlog("kwanto-test", LOG_PERROR, LOG_USER);
    int saved = ::dup(2);
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 2);
    ::close(out);
    run();
    ::dup2(saved, 2);
    ::close(saved);
    ::closelog();
    return readFile(path);
}

class SystemLog : public TempDirTest {};

// A write that the gate refuses, a failed save, a rescue and a refused
// lock: each one line that names the list and the account, and none holds
// a student's name or a grade.
TEST_F(SystemLog, EachEventIsOneLineWithoutNamesOrGrades) {
    resetGradeList();
    gradeList.fileName = "KLNE3B_.SDF";
    addSampleStudent("Sanne Vermeulen", "1");
    addSampleStudent("Daan de Boer", "---");
    addSampleWork("Proefwerk", 2);
    grade(1, 1) = 87;
    const std::string list = dir + "/KLNE3B_.SDF";
    const struct {
        const char* what;
        std::vector<std::string> expected; // in the one line, in this order
        void (*run)();
    } cases[] = {
        {"the gate",
         {"write of " + list + " by ",
          " refused: the file would not read back as the list is (the number of students, read "
          "1)"},
         [] { EXPECT_EQ(listError::notAsMeant, writeGradeListFile("KLNE3B_.SDF", "5/ 1/27")); }},
        {"a failed save",
         {"save of /nowhere/KLNE3B_.SDF by ", " failed (DOS error 5: Permission denied)"},
         [] { logFailedSave("/nowhere/KLNE3B_.SDF", 5, EACCES); }},
        {"a rescue",
         {"changes to " + list + " by ", " kept in the rescue file " + rescueDir() + "/KLNE3B_-"},
         [] { EXPECT_EQ(0, writeGradeListRescue("KLNE3B_.SDF", "5/ 1/27")); }},
        {"a lock",
         {" was refused " + list + ": it is held by leraar2 (process 42 on school-srv)"},
         [] { logRefusedLock("KLNE3B_.SDF", "leraar2", 42, "school-srv"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string logged = loggedBy(dir, c.run);
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), '\n')) << logged;
        std::size_t at = 0;
        for (const std::string& part : c.expected) {
            at = logged.find(part, at);
            ASSERT_NE(std::string::npos, at) << part << " not in " << logged;
        }
        for (const char* secret : {"Sanne", "Vermeulen", "Daan", "Boer", "Proefwerk", "8.7", "87"})
            EXPECT_EQ(std::string::npos, logged.find(secret)) << secret << " in " << logged;
    }
}

} // namespace
