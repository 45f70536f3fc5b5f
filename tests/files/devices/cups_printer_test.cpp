#include "files/devices/cups_printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host.h"
#include "files/devices/devices.h"
#include "files/dos_errors.h"
#include "files/text/text_writing.h"
#include "printing/printer_check.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using cupsPrinter::QueueInfo;
using cupsPrinter::QueueState;

// Each state of a destination, the BIOS status byte it gives and whether the
// readiness check lets the report go.
TEST(CupsStatus, EachStateGivesItsBiosBits) {
    const struct {
        QueueInfo info;
        std::uint8_t status;
        bool ready;
    } cases[] = {
        {{QueueState::idle, true}, 0x90, true},
        {{QueueState::processing, true}, 0x10, true},
        {{QueueState::stopped, true}, 0x80, false},
        {{QueueState::idle, false}, 0x98, false},
        {{QueueState::processing, false}, 0x18, false},
        {{QueueState::stopped, false}, 0x88, false},
        {{QueueState::notFound, false}, 0x30, false},
        {{QueueState::noLibrary, false}, 0x30, false},
        {{QueueState::noAnswer, false}, 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.info.state) * 2 + c.info.acceptingJobs);
        EXPECT_EQ(c.status, cupsPrinter::biosStatus(c.info));
        EXPECT_EQ(c.ready, printerReady(cupsPrinter::biosStatus(c.info)));
    }
}

// The program's deadlines on the scheduler, shortened for a test of one that
// never answers, so that each wait costs a second or two instead of up to
// ten; in the program's order (the silence the child waits out, then the
// state's deadline, then a job's), so that each wait ends as it does there.
class ShortDeadlines {
  public:
    ShortDeadlines() {
        cupsPrinter::deadlines = {.statusMs = 2000, .jobMs = 2500, .silenceMs = 1000};
    }
    ~ShortDeadlines() { cupsPrinter::deadlines = saved; }
    ShortDeadlines(const ShortDeadlines&) = delete;
    ShortDeadlines& operator=(const ShortDeadlines&) = delete;

  private:
    cupsPrinter::Deadlines saved = cupsPrinter::deadlines;
};

// ---- Against a real scheduler -------------------------------------------------
// Every test starts a private cupsd (tests/printing/cups_server.sh) in a
// temporary folder of its own and stops it at the end.

class CupsServerTest : public ::testing::Test {
  protected:
    // libcups keeps the scheduler's address from its first use for the rest
    // of the process, so every test of one process uses the same folder and
    // socket, with a fresh scheduler each time.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kwanto-cups-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        saveEnv("CUPS_SERVER", savedServer, hadServer);
        saveEnv("HOME", savedHome, hadHome);
        setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
        // The user's own lpoptions stay out of the default destination.
        setenv("HOME", dir.c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
    }

    static void TearDownTestSuite() {
        restoreEnv("CUPS_SERVER", savedServer, hadServer);
        restoreEnv("HOME", savedHome, hadHome);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void SetUp() override {
        script::start("");
        int status = script("start " + dir + " " + std::to_string(getpid()));
        if (status == 77)
            GTEST_SKIP() << "no private CUPS scheduler here (see the line above)";
        ASSERT_EQ(0, status) << "the private scheduler did not start";
    }

    void TearDown() override {
        if (stopped)
            kill(schedulerPid(), SIGCONT);
        script("stop " + dir);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

    // The harness with the given arguments; its exit status.
    int script(const std::string& args) {
        std::string cmd = "bash '" KWANTO_SOURCE_DIR "/tests/printing/cups_server.sh' " + args;
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A CUPS command line against the private scheduler; true when it exits 0.
    bool cups(const std::string& line) {
        std::string cmd = line + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    void addQueue(const std::string& kind, const std::string& queue) {
        ASSERT_EQ(0, script(kind + " " + dir + " " + queue));
    }

    std::string captured(const std::string& queue) { return readFile(dir + "/capture-" + queue); }

    // Until `count` jobs of the queue have completed (10 s at most).
    bool completed(const std::string& queue, int count) {
        for (int i = 0; i < 200; ++i) {
            std::string cmd = "test \"$(lpstat -W completed -o " + queue +
                              " 2>/dev/null | wc -l)\" -ge " + std::to_string(count);
            if (std::system(cmd.c_str()) == 0)
                return true;
            usleep(50000);
        }
        return false;
    }

    // Jobs of the queue in any state.
    int jobCount(const std::string& queue) {
        std::string cmd = "lpstat -W all -o " + queue + " 2>/dev/null | wc -l > " + dir + "/count";
        if (std::system(cmd.c_str()) != 0)
            return -1;
        return std::atoi(readFile(dir + "/count").c_str());
    }

    pid_t schedulerPid() { return std::atoi(readFile(dir + "/cupsd.pid").c_str()); }

    std::uint8_t print(std::string_view queue, std::string_view text,
                       std::string_view title = "KLWI4A_.SDF") {
        cupsPrinter::openJob(queue, title);
        EXPECT_TRUE(cupsPrinter::jobOpen());
        cupsPrinter::writeJob(text.data(), text.size());
        std::uint8_t result = cupsPrinter::closeJob();
        EXPECT_FALSE(cupsPrinter::jobOpen());
        return result;
    }

    static std::string dir;
    bool stopped = false;

  private:
    static void saveEnv(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        if (had)
            value = v;
    }
    static void restoreEnv(const char* name, const std::string& value, bool had) {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    static std::string savedServer, savedHome;
    static bool hadServer, hadHome;
};

std::string CupsServerTest::dir, CupsServerTest::savedServer, CupsServerTest::savedHome;
bool CupsServerTest::hadServer = false, CupsServerTest::hadHome = false;

TEST_F(CupsServerTest, TheStateOfAQueueAsTheSchedulerHasIt) {
    addQueue("capture", "RAW");
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("RAW"));
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("raw")); // queue names ignore case

    ASSERT_TRUE(cups("cupsdisable RAW"));
    EXPECT_EQ(0x80, cupsPrinter::printerStatus("RAW"));
    ASSERT_TRUE(cups("cupsreject RAW"));
    EXPECT_EQ(0x88, cupsPrinter::printerStatus("RAW"));
    ASSERT_TRUE(cups("cupsenable RAW"));
    EXPECT_EQ(0x98, cupsPrinter::printerStatus("RAW"));
    ASSERT_TRUE(cups("cupsaccept RAW"));
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("RAW"));

    EXPECT_EQ(0x30, cupsPrinter::printerStatus("GEEN"));
    EXPECT_EQ(0x30, cupsPrinter::printerStatus(std::string(200, 'Q')));
}

TEST_F(CupsServerTest, ThePrinterIsReadyWhilePrinting) {
    addQueue("gated", "SLOW");
    ASSERT_TRUE(cups("printf 'eerste\\r\\n' | lp -d SLOW -"));
    // The job waits in its filter: the queue is printing.
    bool printing = false;
    for (int i = 0; i < 100 && !printing; ++i) {
        printing = cupsPrinter::queryQueue("SLOW").state == QueueState::processing;
        if (!printing)
            usleep(50000);
    }
    ASSERT_TRUE(printing);
    EXPECT_EQ(0x10, cupsPrinter::printerStatus("SLOW"));
    EXPECT_EQ(0, print("SLOW", "tweede\r\n"));
    std::ofstream(dir + "/gate-SLOW").put('\n');
    ASSERT_TRUE(completed("SLOW", 2));
    EXPECT_EQ("tweede\r\n", captured("SLOW")); // each job empties the file
}

TEST_F(CupsServerTest, TheDefaultDestination) {
    addQueue("capture", "RAW");
    addQueue("capture", "ANDER");
    // None set yet: no printer.
    EXPECT_EQ(0x30, cupsPrinter::printerStatus(""));
    EXPECT_EQ(dosError::writeFault, print("", "niets\r\n"));

    ASSERT_TRUE(cups("lpadmin -d ANDER"));
    ASSERT_TRUE(cups("cupsdisable ANDER"));
    EXPECT_EQ(0x80, cupsPrinter::printerStatus(""));
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("RAW"));
    ASSERT_TRUE(cups("cupsenable ANDER"));
    EXPECT_EQ(0, print("", "naar de standaard\r\n"));
    ASSERT_TRUE(completed("ANDER", 1));
    EXPECT_EQ("naar de standaard\r\n", captured("ANDER"));

    // LPDEST, as lp has it, names another default.
    setenv("LPDEST", "RAW", 1);
    EXPECT_EQ(0, print("", "via LPDEST\r\n"));
    unsetenv("LPDEST");
    ASSERT_TRUE(completed("RAW", 1));
    EXPECT_EQ("via LPDEST\r\n", captured("RAW"));
}

TEST_F(CupsServerTest, AReportIsOneJobWithItsBytesAndTitle) {
    addQueue("capture", "RAW");
    // Written in pieces, as the report's writer flushes its buffer: more than
    // any buffer of the program holds, each byte as it was sent.
    std::string report;
    for (int i = 0; i < 4000; ++i)
        report += " " + std::to_string(i) + " Zo\xC3\xAB Proefwerk \xC3\xA9\xC3\xA9n\r\n";
    report += "\f\r\n";
    cupsPrinter::openJob("RAW", "KLWI4A_.SDF");
    for (std::size_t at = 0; at < report.size(); at += 512)
        cupsPrinter::writeJob(report.data() + at, std::min<std::size_t>(512, report.size() - at));
    EXPECT_EQ(0, cupsPrinter::closeJob());
    ASSERT_TRUE(completed("RAW", 1));
    // All but the line end after the closing form feed, which would start a
    // blank page.
    EXPECT_EQ(report.substr(0, report.size() - 2), captured("RAW"));
    EXPECT_EQ(1, jobCount("RAW"));
    // The job's name is the title: the filters get it as their third argument.
    EXPECT_TRUE(cups("grep -q -F '[Job 1] argv[3]=\"KLWI4A_.SDF\"' " + dir + "/log/error_log"));
}

// PRN with KWANTO_PRN=cups:QUEUE, through the text output as the report
// writes it, and the printer port's status.
TEST_F(CupsServerTest, PrnIsTheCupsQueueOfTheSetting) {
    addQueue("capture", "RAW");
    setenv("KWANTO_PRN", "cups:RAW", 1);
    EXPECT_EQ(0x90, hostPrinterStatus(0));
    setPrintJobTitle("KLNE3B_.SDF");
    ASSERT_EQ(0, openTextOutput("PRN"));
    writeOut("rapport");
    writeOutLineEnd();
    EXPECT_EQ(0, closeTextWrite());
    ASSERT_TRUE(completed("RAW", 1));
    EXPECT_EQ("rapport\r\n", captured("RAW"));
    EXPECT_TRUE(cups("grep -q -F '[Job 1] argv[3]=\"KLNE3B_.SDF\"' " + dir + "/log/error_log"));

    // The text comes as the writer gives it, UTF-8 for CUPS; the title, held
    // in code page 437 (0x82 is é), goes as UTF-8 too.
    setPrintJobTitle("KL\x82\x82N3B.SDF");
    ASSERT_EQ(0, openTextOutput("PRN"));
    EXPECT_EQ(Sink::cups, openDeviceSink());
    EXPECT_EQ(Charset::utf8, outputCharset());
    writeOut("Zo\x89");
    EXPECT_EQ(0, closeTextWrite());
    ASSERT_TRUE(completed("RAW", 2));
    EXPECT_EQ("Zo\xC3\xAB", captured("RAW"));
    EXPECT_TRUE(cups("grep -q -F '[Job 2] argv[3]=\"KL\xC3\xA9\xC3\xA9N3B.SDF\"' " + dir +
                     "/log/error_log"));

    ASSERT_TRUE(cups("cupsreject RAW"));
    EXPECT_EQ(0x98, hostPrinterStatus(0));
    ASSERT_EQ(0, openTextOutput("LPT1"));
    writeOut("geweigerd");
    // The job was refused at once; what is written goes nowhere.
    EXPECT_EQ(dosError::writeFault, closeTextWrite());
    unsetenv("KWANTO_PRN");
}

// A program told to stop while it prints: the job is dropped, not printed
// half; it is not even made, since the document goes only when it is whole.
TEST_F(CupsServerTest, AStopDropsTheJob) {
    addQueue("capture", "RAW");
    setenv("KWANTO_PRN", "cups:RAW", 1);
    ASSERT_EQ(0, openTextOutput("PRN"));
    std::string line(100, 'x');
    for (int i = 0; i < 100; ++i)
        writeOut(line);
    script::setStopPending(true);
    writeOut(line);
    EXPECT_EQ(dosError::writeFault, closeTextWrite());
    script::setStopPending(false);
    unsetenv("KWANTO_PRN");
    EXPECT_EQ(0, jobCount("RAW"));
    EXPECT_FALSE(cups("lpstat -o RAW | grep -q .")) << "a job waits";
    EXPECT_FALSE(fileExists(dir + "/capture-RAW"));
}

TEST_F(CupsServerTest, APausedQueueGetsNoJob) {
    addQueue("capture", "RAW");
    ASSERT_TRUE(cups("cupsdisable RAW"));
    EXPECT_EQ(dosError::driveNotReady, print("RAW", "wacht niet\r\n"));
    EXPECT_EQ(0, jobCount("RAW"));
}

TEST_F(CupsServerTest, AJobThatCupsRefusesFails) {
    addQueue("capture", "RAW");
    ASSERT_TRUE(cups("cupsreject RAW"));
    EXPECT_EQ(dosError::writeFault, print("RAW", "geweigerd\r\n"));
    EXPECT_EQ(0, jobCount("RAW"));
    EXPECT_EQ(dosError::writeFault, print("GEEN", "geen wachtrij\r\n"));
    // The next job, once the queue accepts again, prints.
    ASSERT_TRUE(cups("cupsaccept RAW"));
    EXPECT_EQ(0, print("RAW", "nu wel\r\n"));
    ASSERT_TRUE(completed("RAW", 1));
    EXPECT_EQ("nu wel\r\n", captured("RAW"));
}

TEST_F(CupsServerTest, NoSchedulerIsNotReady) {
    addQueue("capture", "RAW");
    script("stop " + dir);
    EXPECT_EQ(0x01, cupsPrinter::printerStatus("RAW"));
    EXPECT_EQ(dosError::driveNotReady, print("RAW", "niemand\r\n"));
}

TEST_F(CupsServerTest, ASchedulerThatSaysNothingTimesOut) {
    ShortDeadlines deadlines;
    addQueue("capture", "RAW");
    ASSERT_EQ(0, kill(schedulerPid(), SIGSTOP));
    stopped = true;
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(0x01, cupsPrinter::printerStatus("RAW"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(dosError::driveNotReady, print("RAW", "stil\r\n"));
}

TEST_F(CupsServerTest, AStopRequestEndsTheWaitAtOnce) {
    addQueue("capture", "RAW");
    ASSERT_EQ(0, kill(schedulerPid(), SIGSTOP));
    stopped = true;
    script::setStopPending(true);
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(0x01, cupsPrinter::printerStatus("RAW"));
    // Each of the two requests it takes waits a second before it can give up.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3500));
    script::setStopPending(false);
}

TEST_F(CupsServerTest, ASchedulerThatGoesAwayHalfWayFailsTheJob) {
    addQueue("capture", "RAW");
    cupsPrinter::openJob("RAW", "KLWI4A_.SDF");
    script("stop " + dir);
    std::string line(100, 'x');
    for (int i = 0; i < 2000; ++i)
        cupsPrinter::writeJob(line.data(), line.size());
    EXPECT_NE(0, cupsPrinter::closeJob());
}

// The job asks for the page that fits its text: the text filter gets the
// pitch and the orientation (its argv[5]); libcups itself is never loaded
// into the program, printing or not.
TEST_F(CupsServerTest, TheJobAsksForAPageThatFits) {
    addQueue("capture", "RAW");
    EXPECT_EQ(0, print("RAW", std::string(60, 'n') + "\r\n\f\r\n"));
    EXPECT_EQ(0, print("RAW", std::string(221, 'w') + "\r\n\f\r\n"));
    ASSERT_TRUE(completed("RAW", 2));
    EXPECT_TRUE(cups("grep -F '[Job 1] argv[5]=' " + dir +
                     "/log/error_log | grep -q -F 'cpi=10.00 lpi=6.00'"));
    EXPECT_TRUE(cups("grep -F '[Job 1] argv[5]=' " + dir +
                     "/log/error_log | grep -q -F 'orientation-requested=3'"));
    EXPECT_TRUE(cups("grep -F '[Job 2] argv[5]=' " + dir +
                     "/log/error_log | grep -q -F 'orientation-requested=4'"));
    EXPECT_FALSE(cups("grep -q 'libcups\\.so' /proc/" + std::to_string(getpid()) + "/maps"))
        << "libcups is loaded into the program";
}

// The child that printed has ended and is reaped when the job's end is
// told: nothing of the print is left running or waiting to be reaped, after
// the printer check and the job made in one child as after a job alone.
TEST_F(CupsServerTest, NoChildIsLeftAfterTheJob) {
    addQueue("capture", "RAW");
    for (bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "the printer check, then the job" : "the job alone");
        if (checkFirst) {
            EXPECT_EQ(0x90, cupsPrinter::printerStatus("RAW"));
        }
        EXPECT_EQ(0, print("RAW", "Zo\xC3\xAB\r\n\f\r\n"));
        errno = 0;
        EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
        EXPECT_EQ(ECHILD, errno);
    }
    EXPECT_TRUE(completed("RAW", 2));
}

// The page is fitted to the queue's default paper: 66 lines take 6.20 lines
// to the inch on A4 and 6.63 on Letter, within half-inch margins.
TEST_F(CupsServerTest, TheJobFitsTheQueuesPaper) {
    addQueue("capture", "RAW");
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("RAW"));
    std::string report;
    for (int i = 0; i < 70; ++i)
        report += "regel\r\n";
    report += "\f\r\n";
    auto printed = [&] {
        cupsPrinter::openJob("RAW", "KLWI4A_.SDF", cupsPrinter::Document::text, true, 66);
        cupsPrinter::writeJob(report.data(), report.size());
        return cupsPrinter::closeJob();
    };
    EXPECT_EQ(0, printed());
    ASSERT_TRUE(cups("lpadmin -p RAW -o PageSize=Letter"));
    EXPECT_EQ(0, printed());
    ASSERT_TRUE(completed("RAW", 2));
    EXPECT_TRUE(cups("grep -F '[Job 1] argv[5]=' " + dir + "/log/error_log | grep -q -F 'lpi=6.20'"));
    EXPECT_TRUE(cups("grep -F '[Job 2] argv[5]=' " + dir + "/log/error_log | grep -q -F 'lpi=6.63'"));
}

// A PDF goes as it is: the PDF that a PDF queue made of a text, printed
// again as a PDF, gives the same text back.
TEST_F(CupsServerTest, APdfGoesAsItIs) {
    addQueue("pdf", "PDF");
    EXPECT_EQ(0, print("PDF", "Zo\xC3\xAB Vos 7,5\r\n\f\r\n"));
    ASSERT_TRUE(completed("PDF", 1));
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/pdf"))
        first = entry.path();
    ASSERT_FALSE(first.empty());
    std::string pdf = readFile(first);
    ASSERT_EQ(0u, pdf.rfind("%PDF", 0));
    cupsPrinter::openJob("PDF", "KLWI4A_.SDF", cupsPrinter::Document::pdf);
    cupsPrinter::writeJob(pdf.data(), pdf.size());
    EXPECT_EQ(0, cupsPrinter::closeJob());
    ASSERT_TRUE(completed("PDF", 2));
    EXPECT_TRUE(cups("pdftotext " + dir + "/pdf/*-job_2.pdf - | grep -q 'Zo\xC3\xAB Vos 7,5'"));
    // No text options for a PDF.
    EXPECT_FALSE(cups("grep -F '[Job 2] argv[5]=' " + dir + "/log/error_log | grep -q -F 'cpi='"));
}

// ---- Against a scheduler that misbehaves --------------------------------------------
// tests/printing/fake_scheduler.py: silent, trickling, trickling once the
// document is there, a TLS peer that never finishes its hello.

class FakeSchedulerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        script::setStopPending(false);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        restore("CUPS_SERVER", server);
        restore("CUPS_ENCRYPTION", encryption);
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }

    // Starts the fake in the mode; CUPS_SERVER leads to it. `tcp`: on a port
    // of the loopback, with TLS asked for.
    void start(const std::string& mode, bool tcp = false) {
        char pattern[] = "/tmp/kwanto-fake-cups-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        save("CUPS_SERVER", server);
        save("CUPS_ENCRYPTION", encryption);
        std::string script = KWANTO_SOURCE_DIR "/tests/printing/fake_scheduler.py";
        std::string address = tcp ? "127.0.0.1:0" : dir + "/cups.sock";
        std::string ready = dir + "/ready";
        const char* argv[] = {"python3", script.c_str(), mode.c_str(), address.c_str(),
                              ready.c_str(), nullptr};
        ASSERT_EQ(0, posix_spawnp(&pid, "python3", nullptr, nullptr,
                                  const_cast<char* const*>(argv), environ));
        for (int i = 0; i < 200 && !fileExists(ready); ++i)
            usleep(25000);
        ASSERT_TRUE(fileExists(ready)) << "the fake scheduler did not start";
        std::string where = readFile(ready);
        where.erase(where.find('\n'));
        setenv("CUPS_SERVER", where.c_str(), 1);
        if (tcp)
            setenv("CUPS_ENCRYPTION", "Always", 1);
        else
            unsetenv("CUPS_ENCRYPTION");
    }

    static double seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    pid_t pid = -1;
    std::string dir;

  private:
    ShortDeadlines deadlines;
    struct Saved {
        bool had = false;
        std::string value;
    } server, encryption;
    static void save(const char* name, Saved& saved) {
        const char* v = std::getenv(name);
        saved.had = v != nullptr;
        if (saved.had)
            saved.value = v;
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.had)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }
};

// The state of the queue: a scheduler that never finishes its answer is one
// that does not answer, by the deadline on the whole exchange; a stop ends
// the wait at once.
TEST_F(FakeSchedulerTest, TheStatusHasADeadlineAndAStopEndsIt) {
    const struct {
        const char* mode;
        bool tcp;
    } cases[] = {{"trickle", false}, {"silent", false}, {"tls", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        start(c.mode, c.tcp);
        auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(0x01, cupsPrinter::printerStatus("FAKE"));
        double took = seconds(before);
        EXPECT_LT(took, cupsPrinter::deadlines.statusMs / 1000.0 + 1.0);

        script::setStopPending(true);
        before = std::chrono::steady_clock::now();
        EXPECT_EQ(0x01, cupsPrinter::printerStatus("FAKE"));
        EXPECT_LT(seconds(before), 0.5);
        TearDown();
        pid = -1;
        dir.clear();
    }
}

// A job whose document the scheduler takes but whose answer never ends: not
// ready by the deadline (the job is cancelled); told to stop, at once.
TEST_F(FakeSchedulerTest, AJobThatTheSchedulerNeverFinishes) {
    start("trickle-job");
    EXPECT_EQ(0x90, cupsPrinter::printerStatus("FAKE"));
    std::string text = "rapport\r\n\f\r\n";
    auto before = std::chrono::steady_clock::now();
    cupsPrinter::openJob("FAKE", "KLWI4A_.SDF");
    cupsPrinter::writeJob(text.data(), text.size());
    EXPECT_EQ(dosError::driveNotReady, cupsPrinter::closeJob());
    double took = seconds(before);
    EXPECT_GT(took, cupsPrinter::deadlines.jobMs / 1000.0 - 0.5);
    EXPECT_LT(took, cupsPrinter::deadlines.jobMs / 1000.0 + 2.0);

    cupsPrinter::openJob("FAKE", "KLWI4A_.SDF");
    cupsPrinter::writeJob(text.data(), text.size());
    // The stop comes while the program waits for the answer.
    std::thread stopper([] {
        usleep(300000);
        script::setStopPending(true);
    });
    before = std::chrono::steady_clock::now();
    EXPECT_EQ(dosError::writeFault, cupsPrinter::closeJob());
    stopper.join();
    EXPECT_LT(seconds(before), 1.5);
    EXPECT_FALSE(cupsPrinter::jobOpen());
}

} // namespace
