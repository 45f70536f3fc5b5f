/*
 * Turns the arguments of kwanto-printer into a SettingsChange. parseOptions walks over them:
 * takeBareOption deals with the options without a value, splitValue parts the others into name and
 * value, and setOption checks the value and stores it. A field of the change is filled only when
 * its option was given, which is how applyChange knows what to leave alone. A wrong argument ends
 * the process through fail at the spot, so the caller gets a change back only when all arguments
 * were accepted.
 */
#include "tools/printer/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "i18n/messages.h"
#include "tools/printer/failure.h"
#include "tools/printer/output_check.h"

namespace {

// The numbers in this text repeat constants from elsewhere: 80 and 128 are maxDeviceName and
// maxInitText, and 66, 2, 5 and 1 are the defaults in SettingsValues. Change them together. The
// translation is looked up when the help is printed, which is after main has called startMessages.
const char* const usage = N_(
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
    "  --check-config               read every configuration file of kwanto and\n"
    "                               the environment, show each problem with its\n"
    "                               file and line, and exit (0 when there is none,\n"
    "                               2 otherwise); nothing is written\n"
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
    "                     a command (default cups); or the report as a PDF:\n"
    "                     pdf:FILE, cups-pdf or cups-pdf:QUEUE\n"
    "  KWANTO_AUX         where AUX goes (default /dev/ttyS0)\n"
    "  KWANTO_PRN_STATUS  a status byte for printers that report nonsense, for\n"
    "                     example 0x90 for ready (default: the printer's own status)\n"
    "\n"
    "Exit status: 0 when the settings were shown or written, 2 for a wrong option\n"
    "or value or a settings file that cannot be read or written (it is then left\n"
    "as it was). See kwanto-printer(1).\n");

std::uint8_t byteValue(std::string_view option, std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [stop, err] = std::from_chars(text.data(), end, value);
    // from_chars takes no sign or leading blank for an unsigned value and stops at the first other
    // character, so stop != end catches "12x". The length limit also refuses "0255", although its
    // value fits, while "007" is taken as 7.
    if (text.empty() || text.size() > 3 || err != std::errc{} || stop != end || value > 255)
        fail(fill(_("{1} needs a number from 0 to 255, not '{2}'"), {option, text}));
    return static_cast<std::uint8_t>(value);
}

// The initialisation text with its escapes turned into bytes.
std::string initBytes(std::string_view text) {
    std::string out;
    // Example: \e\x41B becomes three bytes, ESC, 'A' and 'B', since \x takes exactly two hex
    // digits and the rest is plain text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Checked before the next character is read, as there is none after a last backslash.
        if (i + 1 >= text.size())
            fail(_("--init: a backslash at the end; write \\\\ for one"));
        char e = text[++i];
        if (e == 'e') {
            out += '\x1b';
        } else if (e == '\\') {
            out += '\\';
        } else if (e == 'x' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // \x00 is allowed and adds a zero byte to the text; applyChange stores the length of
            // the text separately, so a zero does not end it.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // i stands on the 'x' here; two further is the last digit, and the loop's own step
            // then leaves the escape.
            i += 2;
        } else {
            fail(fill(_("--init: unknown escape \\{1} (use \\e, \\xHH or \\\\)"), {std::string(1, e)}));
        }
    }
    // The limit counts the bytes after decoding, so \x1B counts as one and not four. applyChange
    // relies on it: it copies the text over its field and puts the length in a single byte.
    if (out.size() > maxInitText)
        fail(fill(_("--init: the text has {1} characters; at most 128 fit"),
                  {std::to_string(out.size())}));
    return out;
}

// The options that take no value: --help and --version end the command
// here; --check-config stands alone. False for any other option.
bool takeBareOption(std::string_view opt, int argc, SettingsChange& change) {
    if (opt == "--help" || opt == "-h") {
        // Arguments are handled from left to right, so a wrong option before --help fails first,
        // and nothing after --help is looked at.
        std::cout << localText(_(usage));
        std::exit(0);
    }
    if (opt == "--version") {
        std::cout << "kwanto-printer (KWANTO " KWANTO_VERSION ")\n";
        std::exit(0);
    }
    // The comparison is exact: --check-config=yes goes on to splitValue, whose list does not hold
    // it, and is refused there as unknown.
    if (opt != "--check-config")
        return false;
    // argc counts the program name too, so 2 means that this option is the sole argument,
    // whichever place it stands in.
    if (argc != 2)
        fail(_("--check-config takes no other option (see --help)"));
    change.checkConfig = true;
    return true;
}

// Splits a known option from its value, given after '=' or as the next
// argument (then i moves on to it).
void splitValue(int argc, char** argv, int& i, std::string_view& opt, std::string_view& value) {
    // This list and the branches of setOption must hold the same names: one that is missing here
    // is refused before setOption sees it, and one that is missing there ends in its last branch.
    static constexpr std::string_view known[] = {"--port", "--device",  "--page-length",
                                                 "--top",  "--bottom",  "--left",
                                                 "--init", "--line-end"};
    std::string_view bare = opt.substr(0, opt.find('='));
    if (std::find(std::begin(known), std::end(known), bare) == std::end(known))
        fail(fill(_("unknown option {1} (see --help)"), {opt}));
    std::size_t eq = opt.find('=');
    if (opt.substr(0, 2) == "--" && eq != std::string_view::npos) {
        // The first '=' splits, so --device=A=B gives the name A=B. The value may be empty:
        // --init= then clears the initialisation text, while the other options refuse it. The
        // value is cut off before opt is shortened, because it is a part of opt.
        value = opt.substr(eq + 1);
        opt = opt.substr(0, eq);
    } else if (opt.substr(0, 2) == "--") {
        if (i + 1 >= argc)
            fail(fill(_("{1} needs a value (see --help)"), {opt}));
        // The next argument is taken whatever it looks like: in --device --help the name is
        // "--help". As i belongs to the loop in parseOptions, moving it here keeps the value from
        // being read as an option.
        value = argv[++i];
    } else {
        fail(fill(_("unexpected argument '{1}' (see --help)"), {opt}));
    }
}

// The --device value, checked: a name of at most 80 characters without
// control characters that the output may take.
std::string deviceName(std::string_view value) {
    if (value.empty())
        fail(_("--device needs a name"));
    // applyChange puts a zero byte right after the name, so a name of the full 80 characters still
    // needs one more place in the file.
    if (value.size() > maxDeviceName)
        fail(fill(_("--device: the name has {1} characters; at most 80 fit"),
                  {std::to_string(value.size())}));
    // The cast keeps bytes from 128 up out of the first test; where char is signed they would be
    // negative and count as control characters.
    for (char c : value)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            fail(_("--device: the name holds a control character"));
    checkOutputName(std::string(value));
    return std::string(value);
}

// Sets what the option `opt` changes to `value`.
void setOption(SettingsChange& change, std::string_view opt, std::string_view value) {
    // The codes stored for --port are the kinds that showSettings reads back: 0 for PRN, 1 for
    // AUX, and 2 for the name given with --device.
    if (opt == "--port") {
        if (value == "parallel")
            change.port = 0;
        else if (value == "serial")
            change.port = 1;
        else if (value == "file")
            change.port = 2;
        else
            fail(fill(_("--port takes parallel, serial or file, not '{1}'"), {value}));
    } else if (opt == "--device") {
        // This leaves the port as it is. With kind 0 or 1 the name is stored, but the report goes
        // on showing PRN or AUX.
        change.device = deviceName(value);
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
        // The codes 0, 1 and 2 are also the indexes into the table of line ends in showSettings,
        // so the two must keep the same order.
        if (value == "cr")
            change.lineEnd = 0;
        else if (value == "crlf")
            change.lineEnd = 1;
        else if (value == "crlflf")
            change.lineEnd = 2;
        else
            fail(fill(_("--line-end takes cr, crlf or crlflf, not '{1}'"), {value}));
    } else {
        fail(fill(_("unknown option {1} (see --help)"), {opt}));
    }
}

} // namespace

// Without arguments the result has no field set, and main then skips applyChange. When an option
// is repeated, the last value wins.
SettingsChange parseOptions(int argc, char** argv) {
    SettingsChange change;
    for (int i = 1; i < argc; ++i) {
        std::string_view opt = argv[i];
        // This must come before splitValue, which refuses any option that is not in its list of
        // options with a value.
        if (takeBareOption(opt, argc, change))
            continue;
        std::string_view value;
        // For --top 3 --left=1, the first round starts at i = 1 and ends at 2, having taken "3";
        // the next starts at 3 and finds its value in the same argument.
        splitValue(argc, argv, i, opt, value);
        setOption(change, opt, value);
    }
    return change;
}
