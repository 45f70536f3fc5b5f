// Fuzz target for the grade list loader: each input is written as a list file
// and loaded as the program loads it, then a good load is saved and loaded
// again. Every key wait answers Enter; a run that waits for more keys than a
// load can ask for is a hang.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/platform/bios.h"
#include "console/platform/host.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"
#include "gradelist/load.h"
#include "gradelist/save.h"

namespace {

struct ProgramEnded {};
int keysLeft = 0;

void writeInput(const std::uint8_t* data, std::size_t size) {
    int fd = open("KLFUZZ_.SDF", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        ssize_t r = write(fd, data + done, size - done);
        if (r <= 0)
            std::abort();
        done += static_cast<std::size_t>(r);
    }
    close(fd);
}

void loadOnce() {
    keysLeft = 8;
    try {
        loadGradeList();
    } catch (const ProgramEnded&) {
    }
}

} // namespace

HostKey hostWaitKey(const VideoMemory&) {
    if (keysLeft-- <= 0)
        std::abort(); // the load asked for more keys than it can
    return {13, 0x1C};
}

HostDate hostToday() {
    return {2023, 11, 14};
}

void hostExit(std::uint8_t, const VideoMemory&) {
    throw ProgramEnded{};
}

char workDir[] = "/tmp/kwanto-fuzz-XXXXXX";

void removeWorkDir() {
    unlink("KLFUZZ_.SDF");
    if (chdir("/") == 0)
        rmdir(workDir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The list file is a bare name in the current directory: a private one.
    if (mkdtemp(workDir) == nullptr || chdir(workDir) != 0)
        std::abort();
    std::atexit(removeWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetMachine();
    resetUiState();
    resetGradeList();
    gradeList.subject = "FU";
    gradeList.classCode = "ZZ_";
    gradeList.fileName = "KLFUZZ_.SDF";
    writeInput(data, size);
    loadOnce();
    if (ui.errorCode != 0)
        return 0;
    if (studentCount() < 1 || studentCount() > maxStudents || workCount() > maxWorks)
        std::abort();

    ui.modified = true;
    keysLeft = 8;
    saveGradeList();
    if (ui.errorCode != 0 || ui.modified)
        std::abort();
    std::uint8_t students = studentCount(), works = workCount();
    loadOnce();
    // What this program wrote it reads back: the same counts.
    if (ui.errorCode != 0 || studentCount() != students || workCount() != works)
        std::abort();
    return 0;
}
