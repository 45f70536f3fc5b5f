// kwanto-printer: shows and changes the printer settings that kwanto reads
// from the palmtop's system settings file C:\SYSTEM\PERMDATA.DAT, which lives
// at $KWANTO_DRIVE_C/SYSTEM/PERMDATA.DAT on this machine.
//
// A host tool beside the program: it writes the bytes that kwanto reads, at
// their offsets, and keeps every other byte of the file as it is.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns command-line options into edits of single bytes in the settings file and then prints the
// settings as that file now holds them. The options are first collected in a Change, whose empty
// members mean "leave this byte alone". Only when the whole command line has been accepted does
// apply read the file, patch a copy in memory and hand it to saveSafely, so a wrong option leaves
// the disk untouched. show then finds and reads the file again instead of using the patched copy.
// An error on the way ends the process through fail with code 2.
constexpr std::size_t nameOffset = 508, portOffset = 591, pageOffset = 592, initOffset = 593;
constexpr std::size_t lineEndOffset = 722, topOffset = 723, bottomOffset = 724, leftOffset = 725;
// One past the last byte used, the left margin at 725. apply pads shorter files to this size, so
// the fixed offsets can be written without a further check.
constexpr std::size_t settingsSize = 726;
// Both limits keep a field clear of its neighbour. A name of 80 bytes from 508 has its zero byte
// at 588, before the port kind at 591; 128 bytes of text from 594 end at 721, just before the
// line-end code at 722.
constexpr std::size_t maxName = 80, maxInit = 128;

// The limits 80 and 128 are written out here and in the error messages, so a change of maxName or
// maxInit has to be repeated in those texts.
const char* const usage =
    "Usage: kwanto-printer [OPTION]...\n"
    "Show or change the printer settings that kwanto uses for its grade report.\n"
    "\n"
    "Without options it shows the settings and where they come from. With options\n"
    "it writes them into the system settings file C:\\SYSTEM\\PERMDATA.DAT, that is\n"
    "$KWANTO_DRIVE_C/SYSTEM/PERMDATA.DAT, creating the file and its folder when\n"
    "needed and keeping every other byte of an existing file. A new file starts\n"
    "from the defaults: page length 66, margins 2, 5 and 1, CR LF line ends.\n"
    "\n"
    "  --port parallel|serial|file  where the report goes: PRN (the printer), AUX\n"
    "                               (the serial port) or the output named by\n"
    "                               --device\n"
    "  --device NAME                the file or device for --port file, at most 80\n"
    "                               characters (LIJST.TXT, C:\\RAPPORT\\KLAS.TXT, PRN)\n"
    "  --page-length N              lines on a page, 0-255\n"
    "  --top N                      empty lines after a page break, 0-255\n"
    "  --bottom N                   lines left free at the foot of a page, 0-255\n"
    "  --left N                     blanks in front of every line, 0-255 (50 count)\n"
    "  --init TEXT                  the printer's initialisation text, at most 128\n"
    "                               characters; \\e is ESC, \\xHH a byte, \\\\ a\n"
    "                               backslash\n"
    "  --line-end cr|crlf|crlflf    the end of every report line\n"
    "  --help                       show this help and exit\n"
    "  --version                    show the name and version and exit\n"
    "\n"
    "A page breaks when page length - top - bottom lines are printed; 0 or less\n"
    "means no page breaks.\n"
    "\n"
    "Environment:\n"
    "  KWANTO_DRIVE_C     the directory that stands for drive C:\n"
    "                     (default $XDG_DATA_HOME/kwanto/C, ~/.local/share/kwanto/C)\n"
    "  KWANTO_PRN         where PRN goes: cups (the default destination of CUPS),\n"
    "                     cups:QUEUE (that CUPS queue), a device such as\n"
    "                     /dev/usb/lp0, a file, or |command to pipe the report into\n"
    "                     a command (default cups)\n"
    "  KWANTO_AUX         where AUX goes (default /dev/ttyS0)\n"
    "  KWANTO_PRN_STATUS  a status byte for printers that report nonsense, for\n"
    "                     example 0x90 for ready (default: the printer's own status)\n"
    "\n"
    "Exit status: 0 when the settings were shown or written, 2 for a wrong option\n"
    "or value or a settings file that cannot be read or written (it is then left\n"
    "as it was). See kwanto-printer(1).\n";

// An empty member is an option that was not given, which differs from a given zero: --top 0 stores
// 0, while no --top keeps the old margin. When an option is repeated, the last one holds.
struct Change {
    std::optional<std::uint8_t> port, pageLength, lineEnd, top, bottom, left;
    // init holds the bytes after the escapes are decoded. A present but empty init is a real
    // change: it sets the stored length to 0.
    std::optional<std::string> device, init;
};

// One line on standard error, then exit code 2. Control characters (from an
// argument quoted in the message) are shown as '?', so that a stray escape
// sequence cannot reach the terminal.
[[noreturn]] void fail(const std::string& message) {
    std::string line = message;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, count
    // as less than 32 and turn into '?'.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    std::cerr << "kwanto-printer: " << line << "\n";
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run. A caller that has a temporary file must remove it before it comes here.
    std::exit(2);
}

// Accepts plain decimal digits only, so a sign, a blank or a hexadecimal number is refused;
// leading zeros pass, and "007" gives 7.
std::uint8_t byteValue(std::string_view option, std::string_view text) {
    unsigned value = 0;
    // At most three digits keep the sum at 999 or less, so it cannot overflow before the range
    // test below.
    if (text.empty() || text.size() > 3)
        fail(std::string(option) + " needs a number from 0 to 255, not '" + std::string(text) +
             "'");
    for (char c : text) {
        if (c < '0' || c > '9')
            fail(std::string(option) + " needs a number from 0 to 255, not '" + std::string(text) +
                 "'");
        // For "255" the value goes 2, 25, 255.
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Still needed after the length test: "256" has three good digits but does not fit a byte.
    if (value > 255)
        fail(std::string(option) + " needs a number from 0 to 255, not '" + std::string(text) +
             "'");
    return static_cast<std::uint8_t>(value);
}

// The initialisation text with its escapes turned into bytes.
std::string initBytes(std::string_view text) {
    // Collects decoded bytes, which may include a zero byte from \x00; that is possible because
    // the file stores a length for this text and no end mark.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            fail("--init: a backslash at the end; write \\\\ for one");
        // Steps onto the character after the backslash, so that the loop's own increment then
        // passes both.
        char e = text[++i];
        if (e == 'e') {
            out += '\x1b';
        } else if (e == '\\') {
            // With i on the 'x', the two digits are at i + 1 and i + 2, and both must exist. "\x1"
            // at the end of the text therefore falls through to the unknown-escape error.
            out += '\\';
        } else if (e == 'x' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Two hexadecimal digits give 0 to 255, so the value fits one byte: "1B" becomes 27,
            // the same byte as \e.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Leaves i on the second digit. In "\x1B@" i goes from 1 to 3, and the loop continues
            // at the '@'.
            i += 2;
        } else {
            fail("--init: unknown escape \\" + std::string(1, e) + " (use \\e, \\xHH or \\\\)");
        }
    }
    // The limit holds for the decoded bytes, not for what was typed: "\x1B" is four characters but
    // counts as one.
    if (out.size() > maxInit)
        fail("--init: the text has " + std::to_string(out.size()) + " characters; at most 128 fit");
    return out;
}

// Takes both "--top 3" and "--top=3", splitting name from value first, so that the branches below
// see the same two parts in either form.
Change parseOptions(int argc, char** argv) {
    Change change;
    for (int i = 1; i < argc; ++i) {
        std::string_view opt = argv[i];
        std::string_view value;
        // Acts as soon as it is reached: later arguments are not looked at and nothing is written,
        // but a wrong argument before it has already ended the program.
        if (opt == "--help" || opt == "-h") {
            std::cout << usage;
            std::exit(0);
        }
        if (opt == "--version") {
            std::cout << "kwanto-printer (KWANTO " KWANTO_VERSION ")\n";
            std::exit(0);
        }
        static constexpr std::string_view known[] = {"--port", "--device",  "--page-length",
                                                     "--top",  "--bottom",  "--left",
                                                     "--init", "--line-end"};
        // Without a '=' find gives npos and substr keeps the whole argument. Testing the name
        // first makes a misspelt option at the end of the line "unknown" and not one that lacks a
        // value.
        std::string_view bare = opt.substr(0, opt.find('='));
        if (std::find(std::begin(known), std::end(known), bare) == std::end(known))
            fail("unknown option " + std::string(opt) + " (see --help)");
        std::size_t eq = opt.find('=');
        if (opt.substr(0, 2) == "--" && eq != std::string_view::npos) {
            // Only the first '=' separates, so the value may contain others: "--device=A=B" names
            // A=B.
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
        } else if (opt.substr(0, 2) == "--") {
            if (i + 1 >= argc)
                fail(std::string(opt) + " needs a value (see --help)");
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps the loop from reading it as an option.
            value = argv[++i];
        } else {
            fail("unexpected argument '" + std::string(opt) + "' (see --help)");
        }

        if (opt == "--port") {
            if (value == "parallel")
                change.port = 0;
            else if (value == "serial")
                change.port = 1;
            else if (value == "file")
                change.port = 2;
            else
                fail("--port takes parallel, serial or file, not '" + std::string(value) + "'");
        } else if (opt == "--device") {
            // An empty name in the file makes the opening of the output fail with error 3, so it
            // cannot be set here.
            if (value.empty())
                fail("--device needs a name");
            if (value.size() > maxName)
                fail("--device: the name has " + std::to_string(value.size()) +
                     " characters; at most 80 fit");
            for (char c : value)
                if (static_cast<unsigned char>(c) < 32 || c == 127)
                    fail("--device: the name holds a control character");
            // Sets the name alone. The port kind stays as it is, and with kind 0 or 1 the program
            // puts PRN or AUX in place of this name.
            change.device = std::string(value);
        } else if (opt == "--page-length") {
            change.pageLength = byteValue(opt, value);
        } else if (opt == "--top") {
            change.top = byteValue(opt, value);
        } else if (opt == "--bottom") {
            change.bottom = byteValue(opt, value);
        } else if (opt == "--left") {
            change.left = byteValue(opt, value);
        } else if (opt == "--init") {
            change.init = initBytes(value);
        } else if (opt == "--line-end") {
            if (value == "cr")
                change.lineEnd = 0;
            else if (value == "crlf")
                change.lineEnd = 1;
            else if (value == "crlflf")
                change.lineEnd = 2;
            else
                fail("--line-end takes cr, crlf or crlflf, not '" + std::string(value) + "'");
        } else {
            fail("unknown option " + std::string(opt) + " (see --help)");
        }
    }
    return change;
}

// A name in dir matched without regard to case, as DOS does, and chosen as
// kwanto chooses it: the entry spelt as kwanto opens it (`opened`), else the
// first match in byte order. The name `created` when there is none.
fs::path entryIn(const fs::path& dir, const std::string& opened, const std::string& created) {
    // With the error code, a folder that is missing or cannot be opened gives an empty listing
    // instead of an exception, and the result is then the name to create.
    std::error_code ec;
    std::optional<std::string> best;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        // Equal lengths are required first; strncasecmp over that length then compares whole
        // names, not just beginnings.
        if (n.size() != opened.size() || strncasecmp(n.c_str(), opened.c_str(), n.size()) != 0)
            continue;
        if (n == opened)
            return e.path();
        // Keeping the smallest name makes the choice independent of the order in which the folder
        // is listed. Of "Permdata.dat" and "PERMDATA.DAT" the second wins, as 'E' comes before
        // 'e'.
        if (!best || n < *best)
            best = n;
    }
    return dir / (best ? *best : created);
}

// The folder that stands for drive C:, as kwanto finds it.
std::optional<fs::path> driveC() {
    // The first usable variable decides; one that is set but empty counts as not set.
    const char* c = std::getenv("KWANTO_DRIVE_C");
    if (c != nullptr && *c != '\0') return fs::path(c);
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over and HOME is tried next, so the folder does not
    // depend on the current directory.
    if (data != nullptr && *data == '/') return fs::path(data) / "kwanto" / "C";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "kwanto" / "C";
    return std::nullopt;
}

// kwanto opens the file as c:\system\permdata.dat; a new one is made in capitals.
fs::path settingsPath(const fs::path& drive) {
    // The inner call picks the folder, the outer one the file in it. On an empty drive both fall
    // back to the capitals, giving SYSTEM/PERMDATA.DAT, a path that need not exist yet.
    return entryIn(entryIn(drive, "system", "SYSTEM"), "permdata.dat", "PERMDATA.DAT");
}

// The whole file, or nothing when it is not there or cannot be read; `error`
// is then the reason (ENOENT when it is not there).
std::optional<std::string> readAll(const fs::path& p, int& error) {
    error = 0;
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    char buf[4096];
    while (true) {
        ssize_t n = read(fd, buf, sizeof buf);
        // A signal interrupted the read before it delivered anything; this is no failure and the
        // read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Stored before close, which may itself change errno.
            error = errno;
            close(fd);
            return std::nullopt;
        }
        // Zero is the end of the file. An empty file thus returns an empty string, which apply
        // treats as an existing file and not as a missing one.
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

// Writes bytes as printable ASCII in the notation that initBytes reads, so an initialisation text
// shown here can be typed back after --init. ESC becomes \e, and byte 200 becomes \xC8.
std::string shown(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 27) {
            out += "\\e";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 32 || c >= 127) {
            // Holds the four characters of an escape such as \xC8 and the closing zero.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The fallback serves the display only. An empty variable is reported like one that is not set.
std::string envSetting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0')
        return std::string(fallback) + "  (default; set " + name + " to change)";
    return std::string(v) + "  (from " + name + ")";
}

// The settings as kwanto reads them: bytes past the end of a short file are 0.
void show() {
    std::optional<fs::path> drive = driveC();
    std::optional<std::string> file;
    fs::path path;
    int readError = 0;
    if (drive) {
        path = settingsPath(*drive);
        file = readAll(path, readError);
    }
    std::cout << "Printer settings of kwanto\n";
    // These must stay equal to those of defaultPrinterSettings, since they are shown as what the
    // program uses when it has no file.
    std::uint8_t port = 0, page = 66, top = 2, bottom = 5, left = 1, lineEndCode = 1;
    std::string name = "PRN", init;
    if (!drive) {
        std::cout << "  settings file  none: neither KWANTO_DRIVE_C nor HOME is set, so there is no drive C:\n"
                  << "                 (the defaults of the parallel printer apply)\n";
    } else if (!file) {
        std::cout << "  settings file  " << path.string()
                  << (readError == ENOENT || readError == ENOTDIR
                          ? std::string(" not found")
                          : std::string(" cannot be read: ") + std::strerror(readError))
                  << "\n"
                  << "                 (the defaults of the parallel printer apply)\n";
    } else {
        std::cout << "  settings file  " << path.string() << "\n";
        const std::string& b = *file;
        // Makes a short file read as if zeros followed it. In a file of 600 bytes the margins are
        // therefore 0 and not the defaults above.
        auto at = [&](std::size_t i) {
            return i < b.size() ? static_cast<std::uint8_t>(b[i]) : std::uint8_t{0};
        };
        // Drops the default "PRN", which would otherwise stand in front of the name from the file.
        name.clear();
        // Ends at the first zero byte, which at() supplies past the end of the file at the latest.
        // Characters after the 80th are passed over.
        for (std::size_t i = nameOffset; at(i) != 0; ++i)
            if (name.size() < maxName)
                name += static_cast<char>(at(i));
        port = at(portOffset);
        page = at(pageOffset);
        // A length byte above 128 is cut to the room there is: 200 is read as 128.
        std::size_t len = std::min<std::size_t>(at(initOffset), maxInit);
        for (std::size_t i = 0; i < len; ++i)
            init += static_cast<char>(at(initOffset + 1 + i));
        lineEndCode = at(lineEndOffset);
        top = at(topOffset);
        bottom = at(bottomOffset);
        left = at(leftOffset);
        if (b.size() < settingsSize)
            std::cout << "                 (" << b.size()
                      << " bytes: the bytes past its end count as 0)\n";
    }
    const char* portName = port == 0   ? "parallel (PRN)"
                           : port == 1 ? "serial (AUX)"
                                       : "file or device";
    // Kinds 0 and 1 override the stored name, as readPrinterSettings does; the name counts from
    // kind 2 on.
    std::string device = port == 0 ? "PRN" : port == 1 ? "AUX" : name;
    // Without int() the byte would be printed as a character instead of a number.
    std::cout << "  port           " << portName << " (kind " << int(port) << ")\n";
    std::cout << "  output         "
              << (device.empty() ? "(no name: printing fails)" : shown(device)) << "\n";
    if (port >= 2 && !device.empty())
        std::cout
            << "                 (a bare name is a file in the current directory of kwanto)\n";
    // Computed as int, so it can fall below zero. The defaults give 66 - 2 - 5 = 59; a page length
    // of 5 with the same margins gives -2, hence no page breaks.
    int perPage = page - top - bottom;
    std::cout << "  page length    " << int(page) << " lines";
    if (perPage > 0)
        std::cout << " (a page-break mark every " << perPage << " report lines)\n";
    else
        std::cout << " (no page breaks)\n";
    std::cout << "  margins        top " << int(top) << ", bottom " << int(bottom) << ", left "
              << int(left) << (left > 50 ? " (50 count)" : "") << "\n";
    std::cout << "  init text      " << (init.empty() ? "(none)" : shown(init)) << "\n";
    const char* ends[] = {"CR", "CR LF", "CR LF LF"};
    // The test also guards the index, as ends has entries for 0 to 2 only. A higher code sets no
    // line end in the program, whose settings start out with CR LF.
    std::cout << "  line end       "
              << (lineEndCode <= 2 ? ends[lineEndCode]
                                   : "code " + std::to_string(lineEndCode) + ": none set, CR LF")
              << "\n";
    std::cout << "PRN goes to      " << envSetting("KWANTO_PRN", "cups") << "\n";
    const char* prn = std::getenv("KWANTO_PRN");
    std::string_view setting = prn != nullptr && *prn != '\0' ? prn : "cups";
    // "cups:" with nothing after the colon names no queue and is shown as the default destination.
    if (setting == "cups" || setting == "cups:")
        std::cout << "                 the default destination of CUPS\n";
    else if (setting.substr(0, 5) == "cups:")
        std::cout << "                 the CUPS queue " << setting.substr(5) << "\n";
    std::cout << "AUX goes to      " << envSetting("KWANTO_AUX", "/dev/ttyS0") << "\n";
    const char* status = std::getenv("KWANTO_PRN_STATUS");
    if (status != nullptr && *status != '\0')
        std::cout << "printer status   " << status << "  (from KWANTO_PRN_STATUS)\n";
}

// Writes the bytes to a new file beside the target, then renames it over the
// target, so the old file stays whole until the new one is.
void saveSafely(const fs::path& target, const std::string& bytes) {
    std::error_code ec;
    // A folder that already exists is no error here, so this serves new and existing drives alike.
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        fail("cannot create the folder " + target.parent_path().string() + ": " + ec.message());
    // For a new file only; an existing one passes its own permission bits on to its replacement.
    mode_t mode = 0644;
    struct stat st;
    if (stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    // Made in the target's own folder because rename cannot move a file from one file system to
    // another.
    std::string tmpl = (target.parent_path() / ".PERMDATA.XXXXXX").string();
    // mkstemp replaces the X's in the buffer it is given, so it needs a writable, zero-terminated
    // copy. Afterwards name holds the real file name.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        fail("cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    // Does not return, as fail ends the process. The reason arrives as a finished string, so close
    // and unlink cannot disturb the errno it was made from.
    auto abandon = [&](const std::string& why) {
        close(fd);
        unlink(name.data());
        fail("cannot write " + target.string() + ": " + why);
    };
    std::size_t done = 0;
    // write may take fewer bytes than offered; done marks where the next call goes on.
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            abandon(std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file readable by its owner only, so the mode must be set. fsync comes
    // before the rename so that the target's name is not given to data that has not reached the
    // disk.
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
        abandon(std::strerror(errno));
    // Not handled by abandon, which would close the same descriptor a second time.
    if (close(fd) != 0) {
        unlink(name.data());
        fail("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    if (rename(name.data(), target.c_str()) != 0) {
        // Saved because unlink may change errno before the message is built.
        int err = errno;
        unlink(name.data());
        fail("cannot replace " + target.string() + ": " + std::strerror(err));
    }
    // Syncing the folder makes the rename itself last through a crash. Its failure is not
    // reported, as the new file is already in place.
    int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// Works on the whole file in memory: read, pad, fill in the defaults if new, patch the given
// options, then write once.
void apply(const Change& c) {
    std::optional<fs::path> drive = driveC();
    if (!drive)
        fail("KWANTO_DRIVE_C is not set: it names the folder that stands for drive C:");
    fs::path path = settingsPath(*drive);
    int readError = 0;
    std::optional<std::string> old = readAll(path, readError);
    // Only a file that is not there is made anew: one that is there but
    // cannot be read keeps its bytes.
    if (!old && readError != ENOENT && readError != ENOTDIR)
        fail("cannot read " + path.string() + ": " + std::strerror(readError) +
             "; nothing was changed");
    std::string bytes = old.value_or("");
    // Grows a short file with zeros, the values its missing bytes already read as, so its meaning
    // does not change. A longer file keeps its tail.
    if (bytes.size() < settingsSize)
        bytes.resize(settingsSize, '\0');
    // Bytes not named here stay 0: port kind 0, which is PRN, and an initialisation text of length
    // 0.
    if (!old) {
        // A new file starts from the layout kwanto uses without one, so that
        // setting only the output gives a sound report.
        bytes[pageOffset] = 66;
        bytes[lineEndOffset] = 1;
        bytes[topOffset] = 2;
        bytes[bottomOffset] = 5;
        bytes[leftOffset] = 1;
    }
    auto put = [&](std::size_t at, std::optional<std::uint8_t> v) {
        if (v)
            bytes[at] = static_cast<char>(*v);
    };
    put(portOffset, c.port);
    put(pageOffset, c.pageLength);
    put(lineEndOffset, c.lineEnd);
    put(topOffset, c.top);
    put(bottomOffset, c.bottom);
    put(leftOffset, c.left);
    if (c.device) {
        // Replaces as many bytes as it puts in, so the string keeps its length and the later
        // offsets stay right.
        bytes.replace(nameOffset, c.device->size(), *c.device);
        // Ends the name here even if a longer one stood before: its leftover characters remain in
        // the file but lie behind the zero byte.
        bytes[nameOffset + c.device->size()] = '\0';
    }
    if (c.init) {
        // Fits the byte because initBytes lets at most 128 through. The length and the text must
        // change together, as the length alone tells how much is read.
        bytes[initOffset] = static_cast<char>(c.init->size());
        bytes.replace(initOffset + 1, c.init->size(), *c.init);
    }
    saveSafely(path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    Change change = parseOptions(argc, argv);
    // --help and --version have already ended the program, so any argument left means at least one
    // setting to write. Without arguments the file is only read.
    if (argc > 1) {
        apply(change);
        std::cout << "Written.\n";
    }
    show();
    return 0;
}
