#include "files/devices/devices.h"

#include "support/scripted_host.h"
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cerrno>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "host/host.h"
#include "files/dos_errors.h"

namespace {

namespace fs = std::filesystem;

TEST(IsDeviceName, TheDosDeviceNames) {
    const struct {
        std::string_view name;
        bool device;
    } cases[] = {
        {"PRN", true},      {"prn", true},      {"Aux", true},   {"NUL", true},
        {"CON", true},      {"LPT1", true},     {"lpt9", true},  {"COM3", true},
        {"PRN:", true},     {"AUX.TXT", true},  {"LPT0", false}, {"COM", false},
        {"PRNX", false},    {"PR", false},      {"", false},     {"LIJST.TXT", false},
        {"C:\\PRN", false}, {"PRINTER", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.device, isDeviceName(c.name));
    }
}

class DeviceTest : public testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/kwanto-dev-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        unsetenv("KWANTO_PRN_STATUS");
    }
    void TearDown() override {
        fs::remove_all(dir);
        unsetenv("KWANTO_PRN");
        unsetenv("KWANTO_AUX");
        unsetenv("KWANTO_PRN_STATUS");
        unsetenv("KWANTO_PRN_CHARSET");
    }
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens the device, writes the text and closes it: the close's result.
    static std::uint8_t writeDevice(std::string_view name, std::string_view text) {
        int fd = -1;
        std::uint8_t opened = openDeviceOutput(name, fd);
        EXPECT_EQ(0, opened);
        if (opened != 0)
            return opened;
        // A command that has already ended (|false) may refuse the text with
        // EPIPE before it is written; the close then reports its status.
        ssize_t written = write(fd, text.data(), text.size());
        if (written < 0)
            EXPECT_EQ(EPIPE, errno);
        else
            EXPECT_EQ(static_cast<ssize_t>(text.size()), written);
        return closeDeviceOutput(fd);
    }
};

// A report to a printer on a port is code page 437; to a file, a command or
// CUPS UTF-8; the setting turns it either way.
TEST_F(DeviceTest, EachSinkGetsItsCharacterSet) {
    EXPECT_EQ(Charset::cp437, reportCharset(Sink::port));
    EXPECT_EQ(Charset::utf8, reportCharset(Sink::file));
    EXPECT_EQ(Charset::utf8, reportCharset(Sink::command));
    EXPECT_EQ(Charset::utf8, reportCharset(Sink::cups));
    setenv("KWANTO_PRN_CHARSET", "UTF-8", 1);
    EXPECT_EQ(Charset::utf8, reportCharset(Sink::port));
    setenv("KWANTO_PRN_CHARSET", "cp437", 1);
    EXPECT_EQ(Charset::cp437, reportCharset(Sink::file));
    EXPECT_EQ(Charset::cp437, reportCharset(Sink::command));
    EXPECT_EQ(Charset::cp437, reportCharset(Sink::cups));
    setenv("KWANTO_PRN_CHARSET", "latin-1", 1); // not known: the choice stays
    EXPECT_EQ(Charset::cp437, reportCharset(Sink::port));
    EXPECT_EQ(Charset::utf8, reportCharset(Sink::file));
    unsetenv("KWANTO_PRN_CHARSET");

    // What a setting opens is a port when it is a node or lives under /dev.
    const fs::path fifo = dir / "port", file = dir / "prn.txt";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK); // a reader is there
    ASSERT_GE(reader, 0);
    const struct {
        std::string setting;
        Sink sink;
    } cases[] = {
        {fifo.string(), Sink::port},
        {"/dev/null", Sink::port},
        {file.string(), Sink::file},
        {"|cat >/dev/null", Sink::command},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        setenv("KWANTO_PRN", c.setting.c_str(), 1);
        int fd = -1;
        ASSERT_EQ(0, openDeviceOutput("PRN", fd));
        EXPECT_EQ(c.sink, openDeviceSink());
        EXPECT_EQ(0, closeDeviceOutput(fd));
    }
    close(reader);
}

TEST_F(DeviceTest, PrnAndAuxToFilesThatAreEmptiedFirst) {
    const fs::path prn = dir / "prn.txt", aux = dir / "aux.txt";
    std::ofstream(prn) << "old contents, longer than the new";
    setenv("KWANTO_PRN", prn.c_str(), 1);
    setenv("KWANTO_AUX", aux.c_str(), 1);
    for (std::string_view name : {"PRN", "lpt1", "PRN:"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, writeDevice(name, "AB\r\n\f"));
        EXPECT_EQ("AB\r\n\f", readFile(prn));
    }
    for (std::string_view name : {"AUX", "com1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, writeDevice(name, "\x80\xff"));
        EXPECT_EQ("\x80\xff", readFile(aux));
    }
    EXPECT_EQ(0, writeDevice("NUL", "gone"));
}

TEST_F(DeviceTest, DevicesThatAreNotThere) {
    setenv("KWANTO_PRN", (dir / "no" / "such" / "dir").c_str(), 1);
    int fd = 5;
    EXPECT_NE(0, openDeviceOutput("PRN", fd));
    EXPECT_EQ(-1, fd);
    setenv("KWANTO_PRN", "/dev/kwanto-no-such-printer", 1);
    EXPECT_EQ(dosError::driveNotReady, openDeviceOutput("PRN", fd));
    EXPECT_FALSE(fs::exists("/dev/kwanto-no-such-printer"));
    for (std::string_view name : {"CON", "LPT2", "COM4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dosError::driveNotReady, openDeviceOutput(name, fd));
    }
}

TEST_F(DeviceTest, CommandsAndTheirExitStatus) {
    const fs::path out = dir / "out.txt";
    const struct {
        std::string setting;
        std::uint8_t closed;
        std::string_view written;
    } cases[] = {
        {"|cat > " + out.string(), 0, "report\r\n"}, // a shell line
        {"|tee " + out.string(), 0, "report\r\n"},   // run directly
        {"|false", dosError::writeFault, ""},
        {"|sh -c 'cat > " + out.string() + "; exit 3'", dosError::writeFault, "report\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        fs::remove(out);
        setenv("KWANTO_PRN", c.setting.c_str(), 1);
        EXPECT_EQ(c.closed, writeDevice("PRN", "report\r\n"));
        if (!c.written.empty()) {
            EXPECT_EQ(c.written, readFile(out));
        }
    }
}

TEST_F(DeviceTest, ACommandThatStopsReadingFailsTheWriteNotTheProgram) {
    setenv("KWANTO_PRN", "|true", 1);
    int fd = -1;
    ASSERT_EQ(0, openDeviceOutput("PRN", fd));
    std::string block(1 << 16, 'x');
    bool failed = false;
    for (int i = 0; i < 64 && !failed; ++i)
        failed = write(fd, block.data(), block.size()) < 0;
    EXPECT_TRUE(failed);
    EXPECT_EQ(0, closeDeviceOutput(fd));
    // Afterwards SIGPIPE is as it was.
    struct sigaction now = {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(SIG_DFL, now.sa_handler);
}

void onAlarm(int) {}

// A print command that never ends, while the program is told to stop: the wait
// for it is interrupted (here by a timer's signal, in the program by the stop
// signal itself), the command is ended, and the print counts as failed.
TEST_F(DeviceTest, AStopEndsAPrintCommandThatNeverEnds) {
    setenv("KWANTO_PRN", "|sleep 60", 1);
    int fd = -1;
    ASSERT_EQ(0, openDeviceOutput("PRN", fd));
    ASSERT_EQ(7, write(fd, "report\n", 7));

    struct sigaction alarm = {}, oldAlarm = {};
    alarm.sa_handler = onAlarm; // no SA_RESTART: the wait returns EINTR
    sigaction(SIGALRM, &alarm, &oldAlarm);
    itimerval every20ms = {{0, 20000}, {0, 20000}}, off = {};
    setitimer(ITIMER_REAL, &every20ms, nullptr);
    script::setStopPending(true);
    std::uint8_t closed = closeDeviceOutput(fd);
    script::setStopPending(false);
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &oldAlarm, nullptr);

    EXPECT_EQ(dosError::writeFault, closed);
}

TEST_F(DeviceTest, ACommandThatIsNotThere) {
    setenv("KWANTO_PRN", "|kwanto-no-such-command", 1);
    int fd = -1;
    EXPECT_EQ(dosError::fileNotFound, openDeviceOutput("PRN", fd));
}

} // namespace

namespace {

TEST(DeviceCommand, RunsWithoutTheTerminalAndWithSigpipeAtItsDefault) {
    char tmpl[] = "/tmp/kwanto-cmd-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const fs::path out = fs::path(tmpl) / "seen.txt";
    // The command's session is its own (sid = pid), it has no terminal, and
    // SIGPIPE (signal 13) is not ignored in it.
    const std::string probe =
        "|echo $$ $(ps -o sid= -p $$) $(ps -o tty= -p $$) $(grep SigIgn /proc/$$/status) > ";
    setenv("KWANTO_PRN", (probe + out.string()).c_str(), 1);
    int fd = -1;
    ASSERT_EQ(0, openDeviceOutput("PRN", fd));
    EXPECT_EQ(0, closeDeviceOutput(fd));
    std::ifstream in(out);
    std::string pid, sid, tty, label, ignored;
    in >> pid >> sid >> tty >> label >> ignored;
    EXPECT_EQ(pid, sid);
    EXPECT_EQ("?", tty);
    EXPECT_EQ(0u, std::stoull(ignored, nullptr, 16) & (1u << (13 - 1)));
    fs::remove_all(tmpl);
    unsetenv("KWANTO_PRN");
}

} // namespace

namespace {

// A serial line, played by a pseudo-terminal: AUX puts it in raw mode, so the
// report's bytes pass unchanged (no LF to CR LF, no 8th bit cut off).
TEST(DeviceSerial, AuxIsPutInRawModeAtItsSpeed) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    const char* line = ptsname(master);
    ASSERT_NE(nullptr, line);
    {
        int s = open(line, O_RDWR | O_NOCTTY);
        termios t;
        tcgetattr(s, &t);
        cfsetospeed(&t, B19200);
        cfsetispeed(&t, B19200);
        tcsetattr(s, TCSANOW, &t);
        close(s);
    }
    setenv("KWANTO_AUX", line, 1);
    int fd = -1;
    ASSERT_EQ(0, openDeviceOutput("AUX", fd));
    termios t;
    ASSERT_EQ(0, tcgetattr(fd, &t));
    EXPECT_EQ(0u, t.c_oflag & OPOST);
    EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
    EXPECT_NE(0u, t.c_cflag & CLOCAL);
    EXPECT_EQ(static_cast<speed_t>(B19200), cfgetospeed(&t));
    const std::string bytes = "A\nB\r\n\x82\x0c";
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    char got[16] = {};
    ssize_t n = read(master, got, sizeof got);
    EXPECT_EQ(bytes, std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0));
    EXPECT_EQ(0, closeDeviceOutput(fd));
    close(master);
    unsetenv("KWANTO_AUX");
}

} // namespace
