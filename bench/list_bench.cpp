// Grade list work with Google Benchmark: the largest list loaded, saved
// (with its sync on disk, and in a memory file system where a sync costs
// nothing), its report written and its averages; and hostile files of
// 100 KB, 1 MB and 10 MB loaded, to show that the cost follows the size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/list_load.h"
#include "app/list_save.h"
#include "bench_list.h"
#include "bench_main.h"
#include "platform/bios.h"
#include "console/ui_state.h"
#include "editing/average.h"
#include "files/save/held_list.h"
#include "files/save/holder_note.h"
#include "gradelist/gradelist.h"
#include "gradelist/list_file.h"
#include "printing/report.h"
#include "support/scripted_host.h"

namespace fs = std::filesystem;

namespace {

// Runs the benchmark's body in dir as the current directory.
struct InDirectory {
    fs::path back;
    explicit InDirectory(const fs::path& dir) : back(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(back); }
};

void loadNamed(std::string_view name) {
    gradeList.fileName = name;
    // The summary or an error screen each take one key; a limit message one
    // more.
    script::start("{Enter}{Enter}{Enter}");
    loadGradeList();
}

void BM_LoadLargestList(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    resetMachine();
    for (auto _ : state) {
        loadNamed(bench::fileName);
        benchmark::DoNotOptimize(gradeList);
    }
    if (ui.errorCode != 0 || studentCount() != maxStudents || workCount() != maxWorks)
        state.SkipWithError("the largest list did not load");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(bench::fileName)));
}
BENCHMARK(BM_LoadLargestList)->Unit(benchmark::kMicrosecond);

// The same load without the holder note beside the list: what the note
// costs, measured in the same run.
void BM_LoadLargestListWithoutNote(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    resetMachine();
    forgetListFile(); // a note of the load before goes first
    writeHolderNotes(false);
    for (auto _ : state) {
        loadNamed(bench::fileName);
        benchmark::DoNotOptimize(gradeList);
    }
    writeHolderNotes(true);
    if (ui.errorCode != 0 || studentCount() != maxStudents || workCount() != maxWorks)
        state.SkipWithError("the largest list did not load");
}
BENCHMARK(BM_LoadLargestListWithoutNote)->Unit(benchmark::kMicrosecond);

// The floor of the load: the same file's bytes opened, read and closed, and
// nothing done with them.
void BM_FloorRead(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    static char buffer[1 << 16];
    std::string name(bench::fileName);
    std::size_t total = 0;
    for (auto _ : state) {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("the largest list cannot be opened");
            break;
        }
        total = 0;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(buffer);
    }
    if (total != fs::file_size(name))
        state.SkipWithError("the largest list was not read whole");
}
BENCHMARK(BM_FloorRead)->Unit(benchmark::kMicrosecond);

// The same list in UTF-8: every text converted to code page 437 as it is read,
// and its file's bytes kept beside it.
void BM_LoadLargestUtf8List(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    resetMachine();
    for (auto _ : state) {
        loadNamed(bench::utf8FileName);
        benchmark::DoNotOptimize(gradeList);
    }
    if (ui.errorCode != 0 || studentCount() != maxStudents || workCount() != maxWorks ||
        gradeList.charset != Charset::utf8)
        state.SkipWithError("the largest UTF-8 list did not load");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(bench::utf8FileName)));
}
BENCHMARK(BM_LoadLargestUtf8List)->Unit(benchmark::kMicrosecond);

// Saving: the list is written beside the old file, synced, renamed over it
// and the directory synced.
// A UTF-8 list is loaded from its file first, so that its texts carry the
// bytes they were read from, as after the program's own load.
void saveIn(benchmark::State& state, const fs::path& dir, bool utf8 = false) {
    InDirectory in(dir);
    resetMachine();
    if (utf8) {
        // The list loaded in another directory under the same name is let go,
        // or the save would take this file for the loaded one changed.
        forgetListFile();
        gradeList.subject = bench::subject;
        gradeList.classCode = bench::utf8ClassCode;
        if (!bench::writeLargestUtf8List(bench::utf8FileName)) {
            state.SkipWithError("the largest UTF-8 list could not be written");
            return;
        }
        loadNamed(bench::utf8FileName);
        if (ui.errorCode != 0 || gradeList.charset != Charset::utf8) {
            state.SkipWithError("the largest UTF-8 list did not load");
            return;
        }
    } else {
        // As for the UTF-8 list: a list loaded before (by the load's
        // benchmark, in the scratch folder) is let go.
        forgetListFile();
        bench::fillLargestList();
        gradeList.fileName = bench::fileName;
    }
    script::start("");
    for (auto _ : state) {
        ui.modified = true;
        saveGradeList();
        if (ui.errorCode != 0 || ui.modified) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_SaveLargestList(benchmark::State& state) {
    saveIn(state, bench::scratchDir());
}

// The floor of a save that survives a power loss: the same bytes written to
// a new file, synced, renamed over the old one, and the folder synced.
// withBackup: the old file first copied to a new file, synced and renamed
// over the .BAK, as a save that keeps a durable .BAK must.
void floorSaveIn(benchmark::State& state, const fs::path& dir, bool withBackup = false) {
    std::string bytes;
    {
        std::ifstream in(bench::scratchDir() / std::string(bench::fileName), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string temp = (dir / "FLOOR.TMP").string(), name = (dir / "FLOOR.SDF").string();
    std::string backup = (dir / "FLOOR.BAK").string();
    static char copy[1 << 16];
    for (auto _ : state) {
        if (withBackup) {
            int old = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            bool ok = fd >= 0;
            for (ssize_t n; ok && old >= 0 && (n = ::read(old, copy, sizeof copy)) > 0;)
                ok = ::write(fd, copy, static_cast<std::size_t>(n)) == n;
            ok = ok && ::fsync(fd) == 0;
            if (old >= 0)
                ::close(old);
            ok = fd >= 0 && ::close(fd) == 0 && ok;
            if (!ok || ::rename(temp.c_str(), backup.c_str()) != 0) {
                state.SkipWithError("the floor's .BAK failed");
                break;
            }
        }
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        ok = ok && ::rename(temp.c_str(), name.c_str()) == 0;
        int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
        if (dirFd >= 0)
            ::close(dirFd);
        if (!ok) {
            state.SkipWithError("the floor's write failed");
            break;
        }
    }
    ::unlink(name.c_str());
    ::unlink(backup.c_str());
}

void BM_FloorSave(benchmark::State& state) {
    floorSaveIn(state, bench::scratchDir());
}
BENCHMARK(BM_FloorSave)->Unit(benchmark::kMicrosecond);

void BM_FloorSaveWithBackup(benchmark::State& state) {
    floorSaveIn(state, bench::scratchDir(), true);
}
BENCHMARK(BM_FloorSaveWithBackup)->Unit(benchmark::kMicrosecond);

void BM_FloorSaveWithBackupInMemory(benchmark::State& state) {
    if (bench::memoryDir().empty()) {
        state.SkipWithError("no memory file system at /dev/shm");
        for (auto _ : state) {
        }
        return;
    }
    floorSaveIn(state, bench::memoryDir(), true);
}
BENCHMARK(BM_FloorSaveWithBackupInMemory)->Unit(benchmark::kMicrosecond);

// The read-back check that every save makes before it writes: the list
// rendered, read back and compared with the list in memory.
void BM_ReadBackLargestList(benchmark::State& state) {
    resetMachine();
    bench::fillLargestList();
    for (auto _ : state) {
        if (checkListWrite("14/11/23") != 0) {
            state.SkipWithError("the largest list did not read back as it is");
            break;
        }
    }
}
BENCHMARK(BM_ReadBackLargestList)->Unit(benchmark::kMicrosecond);

void BM_FloorSaveInMemory(benchmark::State& state) {
    if (bench::memoryDir().empty()) {
        state.SkipWithError("no memory file system at /dev/shm");
        for (auto _ : state) {
        }
        return;
    }
    floorSaveIn(state, bench::memoryDir());
}
BENCHMARK(BM_FloorSaveInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLargestList)->Unit(benchmark::kMicrosecond);

// The same in /dev/shm, where fsync has nothing to wait for: the difference
// to the save on disk is the cost of the syncs.
void saveInMemory(benchmark::State& state, bool utf8) {
    fs::path dir = bench::memoryDir();
    if (dir.empty()) {
        state.SkipWithError("no memory file system at /dev/shm");
        for (auto _ : state) {
        }
        return;
    }
    saveIn(state, dir, utf8);
}

void BM_SaveLargestListInMemory(benchmark::State& state) {
    saveInMemory(state, false);
}
BENCHMARK(BM_SaveLargestListInMemory)->Unit(benchmark::kMicrosecond);

void BM_SaveLargestUtf8List(benchmark::State& state) {
    saveIn(state, bench::scratchDir(), true);
}
BENCHMARK(BM_SaveLargestUtf8List)->Unit(benchmark::kMicrosecond);

void BM_SaveLargestUtf8ListInMemory(benchmark::State& state) {
    saveInMemory(state, true);
}
BENCHMARK(BM_SaveLargestUtf8ListInMemory)->Unit(benchmark::kMicrosecond);

void BM_ReportLargestList(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    resetMachine();
    bench::fillLargestList();
    for (auto _ : state) {
        script::start("J"); // "Is dat accoord ? "
        printGradeList();
        if (ui.errorCode != 0 || ui.lastKey != ' ') {
            state.SkipWithError("the report was not written");
            break;
        }
    }
}
BENCHMARK(BM_ReportLargestList)->Unit(benchmark::kMicrosecond);

// One average: a student over 30 works, a work over 40 students.
void BM_WeightedAverage(benchmark::State& state) {
    bench::fillLargestList();
    ListKind kind = state.range(0) == 1 ? ListKind::students : ListKind::works;
    std::uint8_t n = 1;
    for (auto _ : state) {
        currentOf(kind) = n;
        benchmark::DoNotOptimize(weightedAverage(kind, 2));
        n = static_cast<std::uint8_t>(n % countOf(kind) + 1);
    }
}
BENCHMARK(BM_WeightedAverage)->ArgName("kind")->Arg(1)->Arg(2);

// Hostile files, written once per size and shape into the scratch directory.
// Shape 0: a work line of many columns (every title beyond the 30th is read
// and dropped). Shape 1: 40 students of three fields each far beyond their
// 50 kept characters.
std::string hostileName(int shape, std::int64_t size) {
    // A DOS name of at most eight characters and its extension.
    std::string name = "H";
    name += std::to_string(shape);
    name += '_';
    name += std::to_string(size / 1000);
    name += ".SDF";
    return name;
}

std::string hostileText(int shape, std::size_t size) {
    const std::string header =
        "SCHOOL:Lyceum\r\nCURSUS:2023\r\nDOCENT:BER\r\nVAK:WI\r\nKLAS:4A_\r\n";
    const std::string works = "WEGING:,,,1,2,3\r\nDATUM:14/11/23,,,01/09/23,02/09/23,03/09/23\r\n";
    const std::string rule = "--------------------\r\n";
    std::string text = header;
    if (shape == 0) {
        text += "WERK:,,";
        std::string tail = "\r\n" + works + rule + "1,Leerling,,75,80,65\r\n" + rule;
        for (unsigned i = 0; text.size() + tail.size() < size; ++i)
            text += ",Titel " + std::to_string(i % 1000);
        text += tail;
    } else {
        text += "WERK:,,,Proefwerk,Toets,Werkstuk\r\n" + works + rule;
        std::size_t field = (size - text.size() - rule.size()) / (maxStudents * 3) - 4;
        for (unsigned s = 1; s <= maxStudents; ++s) {
            for (int f = 0; f < 3; ++f) {
                text += std::string(field, static_cast<char>('a' + (s + f) % 26));
                text += ',';
            }
            text += "75,80,65\r\n";
        }
        text += rule;
    }
    return text;
}

void BM_LoadHostileFile(benchmark::State& state) {
    InDirectory in(bench::scratchDir());
    resetMachine();
    int shape = static_cast<int>(state.range(0));
    std::string name = hostileName(shape, state.range(1));
    if (!fs::exists(name)) {
        std::ofstream(name, std::ios::binary)
            << hostileText(shape, static_cast<std::size_t>(state.range(1)));
    }
    for (auto _ : state)
        loadNamed(name);
    state.counters["error"] = ui.errorCode;
    state.counters["students"] = studentCount();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(name)));
}
BENCHMARK(BM_LoadHostileFile)
    ->ArgNames({"shape", "bytes"})
    ->ArgsProduct({{0, 1}, {100'000, 1'000'000, 10'000'000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
