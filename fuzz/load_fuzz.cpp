// Fuzz target for the grade list loader: each input is written as a list file
// and loaded as the program loads it, then a good load is saved and loaded
// again, and must give back the list it saved; from then on a load and a save
// keep the file's bytes. Every key wait answers Enter; a
// run that waits for more keys than a load can ask for is a hang.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/list_load.h"
#include "app/list_save.h"
#include "platform/bios.h"
#include "host/host.h"
#include "console/screen_access.h"
#include "console/ui_state.h"
#include "gradelist/gradelist.h"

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

template <std::size_t N> std::string_view trimmed(const FixedString<N>& text) {
    std::string_view v = text.view();
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32)
        v.remove_suffix(1);
    return v;
}

template <std::size_t N> void expectSame(const FixedString<N>& read, std::string_view saved) {
    if (read.view() != saved)
        std::abort();
}

// The list as a save and a load give it back: header texts without their
// trailing blanks, a title of blanks only empty, a date completed with '?'
// after its trailing blanks, no grades beyond the works, and `updated` the
// day of the save.
// Texts are compared only when `texts` is set.
void expectGivenBack(const GradeList& saved, bool texts) {
    if (gradeList.counts[0] != saved.counts[0] || gradeList.counts[1] != saved.counts[1])
        std::abort();
    for (std::size_t w = 0; w < maxWorks; ++w)
        if (gradeList.works[w].weight != saved.works[w].weight)
            std::abort();
    for (std::size_t s = 0; s < maxStudents; ++s)
        for (std::size_t w = 0; w < maxWorks; ++w)
            if (gradeList.students[s].grades[w] !=
                (w < saved.counts[1] ? saved.students[s].grades[w] : 0))
                std::abort();
    if (!texts)
        return;
    for (std::size_t i = 0; i < 3; ++i)
        expectSame(gradeList.headerTexts[i], trimmed(saved.headerTexts[i]));
    expectSame(gradeList.updated, todayText());
    for (std::size_t w = 0; w < maxWorks; ++w) {
        const WorkRecord& before = saved.works[w];
        const WorkRecord& after = gradeList.works[w];
        expectSame(after.title,
                   trimmed(before.title).empty() ? std::string_view() : before.title.view());
        FixedString<8> date(trimmed(before.date));
        while (!date.empty() && date.size() < 8)
            date.append('?');
        expectSame(after.date, date);
    }
    for (std::size_t s = 0; s < maxStudents; ++s) {
        const StudentRecord& before = saved.students[s];
        const StudentRecord& after = gradeList.students[s];
        expectSame(after.label, before.label);
        expectSame(after.name, before.name);
        expectSame(after.extra, before.extra);
    }
}

// The list file's bytes.
std::string listFileBytes() {
    std::string bytes;
    int fd = open("KLFUZZ_.SDF", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    char buf[4096];
    for (ssize_t r; (r = read(fd, buf, sizeof buf)) > 0;)
        bytes.append(buf, static_cast<std::size_t>(r));
    close(fd);
    return bytes;
}

void saveOnce() {
    ui.modified = true;
    keysLeft = 8;
    saveGradeList();
    if (ui.errorCode != 0 || ui.modified)
        std::abort();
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

void hostShow(const VideoMemory&) {}

void hostNoteForEnd(std::string_view) {}

bool hostStopPending() {
    return false;
}

HostStop hostStopCause() {
    return {};
}

void hostExit(std::uint8_t, const VideoMemory&) {
    throw ProgramEnded{};
}

char workDir[] = "/tmp/kwanto-fuzz-XXXXXX";

void removeWorkDir() {
    unlink("KLFUZZ_.SDF");
    unlink("KLFUZZ_.BAK"); // each save keeps the version before
    if (chdir("/") == 0)
        rmdir(workDir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The list file is a bare name in the current directory: a private one.
    if (mkdtemp(workDir) == nullptr || chdir(workDir) != 0)
        std::abort();
    // A save never fails here (it aborts); were it to, no rescue file would
    // go to the user's own state folder.
    setenv("XDG_STATE_HOME", workDir, 1);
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

    saveOnce();
    static GradeList saved;
    saved = gradeList;
    loadOnce();
    if (ui.errorCode != 0)
        std::abort();
    // A code page 437 list whose bytes beyond ASCII all form UTF-8 once the
    // save has dropped those that did not (in a column the list ignores)
    // reads back as UTF-8: its texts show otherwise, its bytes stay.
    expectGivenBack(saved, gradeList.charset == saved.charset);
    // From the second save on (the first completes short dates with '?'), a
    // load and a save give the same bytes.
    saveOnce();
    std::string file = listFileBytes();
    loadOnce();
    if (ui.errorCode != 0)
        std::abort();
    saveOnce();
    if (listFileBytes() != file)
        std::abort();
    return 0;
}
