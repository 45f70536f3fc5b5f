/*
 * Tests how kwanto handles its arguments and how it refuses an unsuitable terminal. The functions
 * under test write to streams they are given, so the tests pass temporary files and read them back
 * with contents. run adds the program name and gathers the result, both streams and the folder in
 * an Outcome. A result of -1 means that the arguments did not end the run and the program may
 * start; other results are exit codes.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/frame.h"
#include "support/fixtures.h"

namespace {

// What a command-line call left on its two streams, and its result.
struct Outcome {
    int result;
    std::string out, err;
    std::string folder; // the folder to start in; "(none)" without one
};

// Closes the file, which also removes it when it came from tmpfile, so a stream can be read once
// only. The rewind is needed because the stream was just written and stands at its end.
std::string contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    // c is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// The list is taken by value because the program name is put in front of it, as in a real argv.
Outcome run(std::vector<const char*> args) {
    args.insert(args.begin(), "kwanto");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const char* folder = nullptr;
    int result =
        handleProgramArguments(static_cast<int>(args.size()), args.data(), out, err, folder);
    // The folder is copied into a string here, while args still exists, so the Outcome does not
    // depend on the pointer.
    return {result, contents(out), contents(err), folder ? folder : "(none)"};
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1. A result of 1 thus
// shows that the message also ends its line.
std::size_t lineCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The title of the frame, as the program draws it on every screen.
std::string frameTitle() {
    resetAll();
    titleScreen();
    std::string screen = script::currentScreen();
    std::string top = screen.substr(0, screen.find('\n'));
    // The search goes by bytes, and the set holds the separate bytes of the box-drawing
    // characters. This works because the title begins and ends with plain ASCII.
    auto first = top.find_first_not_of("═╔╗ ");
    auto last = top.find_last_not_of("═╔╗ ");
    return top.substr(first, last - first + 1);
}

} // namespace

TEST(CommandLine, NoArgumentsRunsTheProgram) {
    Outcome o = run({});
    EXPECT_EQ(-1, o.result);
    EXPECT_EQ("", o.out);
    EXPECT_EQ("", o.err);
    EXPECT_EQ("(none)", o.folder);
}

TEST(CommandLine, AFolderToStartInIsGivenAloneOrAfterC) {
    // The odd cases fix the rules: after -- a name may begin with a dash, -C takes the next
    // argument as it is, even --help, a lone -- names no folder, and a lone - is a folder name.
    const struct {
        std::vector<const char*> args;
        const char* folder;
    } cases[] = {
        {{"/srv/wiskunde"}, "/srv/wiskunde"}, {{"-C", "klassen"}, "klassen"},
        {{"--", "-raar"}, "-raar"},           {{"-C", "--help"}, "--help"},
        {{"--"}, "(none)"},                   {{"-"}, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Outcome o = run(c.args);
        EXPECT_EQ(-1, o.result);
        EXPECT_EQ("", o.err);
        EXPECT_EQ(c.folder, o.folder);
    }
}

TEST(CommandLine, HelpNamesTheListsTheKeysAndEverySetting) {
    Outcome o = run({"--help"});
    EXPECT_EQ(0, o.result);
    EXPECT_EQ("", o.err);
    // These are plain substring searches: they show that a word is there, not where it stands or
    // what is said about it.
    for (const char* word : {"Usage: kwanto", "KL*.SDF", "current folder", "-C DIR", "Esc", "Enter",
                             "F7", "Alt+M", "KWANTO_DRIVE_C", "$XDG_DATA_HOME/kwanto/C",
                             "~/.local/share/kwanto/C", "KWANTO_PRN", "cups:QUEUE", "|command",
                             "KWANTO_AUX", "/dev/ttyS0", "KWANTO_PRN_STATUS",
                             "the printer's own status", "KWANTO_PRN_CHARSET", "UTF-8",
                             "CUPS_SERVER", "0x98 rejecting jobs", "0x80 paused"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(std::string::npos, o.out.find(word));
    }
}

TEST(CommandLine, HelpFitsAnOrdinaryTerminal) {
    std::string help = run({"--help"}).out;
    // An assertion and not an expectation, since back() on an empty string is undefined.
    ASSERT_FALSE(help.empty());
    EXPECT_EQ('\n', help.back());
    std::size_t start = 0;
    // The loop measures up to each newline and would pass over an unfinished last line, which is
    // why the last character is checked first. The length is in bytes, so a character of several
    // bytes counts more than once.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

TEST(CommandLine, VersionIsTheFrameTitleOnALineOfItsOwn) {
    Outcome o = run({"--version"});
    EXPECT_EQ(0, o.result);
    EXPECT_EQ("", o.err);
    // The literal has to be changed with a new version; the comparison below ties the same text to
    // the frame on the screen.
    EXPECT_EQ("KWANTO 1.0\n", o.out);
    EXPECT_EQ(frameTitle() + "\n", o.out);
}

TEST(CommandLine, AnyOtherArgumentIsOneUsageLineOnStandardError) {
    // The options that print something must stand alone: --help with anything before or after it
    // is an error. Names are matched exactly, so -h, --HELP and --check-config=yes are refused as
    // well.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"}, {"-h"}, {"x", "y"}, {"-C"}, {"-C", "x", "y"}, {"x", "-C", "y"},
        {"--", "x", "y"}, {"--help", "x"}, {"--version", "--help"}, {"--help", "--help"},
        {"--HELP"}, {"x", "--help"}, {"--check-config", "x"}, {"x", "--check-config"},
        {"--check-config=yes"},
    };
    for (const auto& args : cases) {
        Outcome o = run(args);
        SCOPED_TRACE(o.err);
        EXPECT_EQ(usageExitCode, o.result);
        EXPECT_EQ(2, usageExitCode);
        EXPECT_EQ("", o.out);
        EXPECT_EQ(1u, lineCount(o.err));
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(0u, o.err.rfind("kwanto: ", 0));
        EXPECT_NE(std::string::npos, o.err.find("--help"));
    }
}

TEST(CommandLine, UsageErrorQuotesTheArgumentThatIsWrong) {
    EXPECT_NE(std::string::npos, run({"--bogus"}).err.find("unknown option '--bogus'"));
    // The first word passes as the folder to start in, so the message has to name the second.
    EXPECT_NE(std::string::npos, run({"a", "lijst"}).err.find("unexpected argument 'lijst'"));
    EXPECT_NE(std::string::npos, run({"-C"}).err.find("a folder is missing after '-C'"));
    EXPECT_NE(std::string::npos, run({"--version", "extra"}).err.find("'extra'"));
}

TEST(CommandLine, ControlCharactersOfAnArgumentDoNotReachTheTerminal) {
    Outcome o = run({"a", "\x1b[2J\x07x\n"});
    EXPECT_EQ(usageExitCode, o.result);
    EXPECT_EQ(std::string::npos, o.err.find('\x1b'));
    EXPECT_EQ(std::string::npos, o.err.find('\x07'));
    // One '?' stands for each control character: ESC, BEL and the newline. The rest of the
    // sequence, "[2J", stays as harmless text.
    EXPECT_NE(std::string::npos, o.err.find("'?[2J?x?'"));
    // The newline inside the argument must not split the message in two.
    EXPECT_EQ(1u, lineCount(o.err));
}

// The check alone reads the settings and says in one line that they are
// right (here: no file where the test looks), with exit status 0.
TEST(CommandLine, CheckConfigAloneChecksTheSettings) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may make the pointer from getenv invalid; after that the
    // pointer is only compared with null.
    std::string saved = home != nullptr ? home : "";
    ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    Outcome o = run({"--check-config"});
    // The environment is shared by all tests in the process, so it is put back before the
    // expectations. A variable that was not set is removed again, as an empty one would not be the
    // same.
    if (home != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ("", o.err);
    EXPECT_EQ(1u, lineCount(o.out)) << o.out;
    EXPECT_EQ(0u, o.out.rfind("kwanto: the settings have no problem", 0)) << o.out;
    EXPECT_EQ(0, o.result);
}

TEST(CommandLine, InfoOptionLeavesOtherArgumentsToTheCommand) {
    const char* args[] = {"kwanto", "--device", "x"};
    std::FILE* out = std::tmpfile();
    // The program name counts, hence 3. An option it does not handle gives -1 and no output, so
    // that a command can read its own options afterwards.
    EXPECT_EQ(-1, handleInfoOption(kwantoCommand, 3, args, out));
    EXPECT_EQ("", contents(out));
}

// A pseudo-terminal pair: the terminal side stands for the teacher's terminal.
struct Pty {
    // -1 marks a side that is not open; the destructor closes only the sides that are.
    int master = -1, slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The terminal side can be opened only after grantpt and unlockpt. On a failure slave
        // stays -1, which the tests catch with ASSERT_GE.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process.
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

TEST(CheckTerminal, RefusesAPipeOrAFileOnEitherSide) {
    Pty tty;
    ASSERT_GE(tty.slave, 0);
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    // /dev/null is a character device like a terminal, so it shows that being a device is not
    // enough.
    int devNull = open("/dev/null", O_RDWR);
    ASSERT_GE(devNull, 0);

    // With one side wrong the message must name that side; with both wrong it must still be one
    // line that names the two together.
    const struct {
        int in, out;
        const char* says;
    } cases[] = {
        {pipeFds[0], tty.slave, "standard input is not a terminal"},
        {devNull, tty.slave, "standard input is not a terminal"},
        {tty.slave, pipeFds[1], "standard output is not a terminal"},
        {tty.slave, devNull, "standard output is not a terminal"},
        {pipeFds[0], pipeFds[1], "standard input and output are not a terminal"},
    };
    for (const auto& c : cases) {
        // A new file for each case, since contents closes it.
        std::FILE* err = std::tmpfile();
        EXPECT_FALSE(checkTerminal(kwantoCommand, c.in, c.out, err));
        std::string said = contents(err);
        SCOPED_TRACE(said);
        EXPECT_EQ(1u, lineCount(said));
        EXPECT_EQ(0u, said.rfind("kwanto: ", 0));
        EXPECT_NE(std::string::npos, said.find(c.says));
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    close(devNull);
}

TEST(CheckTerminal, AcceptsATerminalAndSaysNothing) {
    Pty tty;
    ASSERT_GE(tty.slave, 0);
    std::FILE* err = std::tmpfile();
    // One descriptor may serve both sides, as with a real terminal.
    EXPECT_TRUE(checkTerminal(kwantoCommand, tty.slave, tty.slave, err));
    EXPECT_EQ("", contents(err));
}

TEST(RefuseTerminalType, OneLineNamingTheTerminalType) {
    // The problem selects the wording for a name that is set, while a null and an empty name give
    // the same message. The last case has control characters in the name, which must come out as
    // '?'.
    const struct {
        const char* term;
        TerminalTypeProblem problem;
        std::string_view says;
    } cases[] = {
        {"vt52x", TerminalTypeProblem::unknown, "'vt52x' (TERM) is not known"},
        {"dumb", TerminalTypeProblem::noCursorAt, "'dumb' (TERM) cannot place the cursor"},
        {"", TerminalTypeProblem::unknown, "the terminal type is not set (TERM)"},
        {nullptr, TerminalTypeProblem::unknown, "the terminal type is not set (TERM)"},
        {"x\033[2J\a", TerminalTypeProblem::unknown, "'x?[2J?' (TERM)"},
    };
    for (const auto& c : cases) {
        std::FILE* err = std::tmpfile();
        refuseTerminalType(kwantoCommand, c.term, c.problem, err);
        std::string said = contents(err);
        SCOPED_TRACE(said);
        EXPECT_EQ(1u, lineCount(said));
        EXPECT_EQ(0u, said.rfind("kwanto: ", 0));
        EXPECT_NE(std::string::npos, said.find(c.says));
        EXPECT_NE(std::string::npos, said.find("kwanto --help"));
    }
}
