/*
 * Implements the host functions for tests: keys come from a queue, and screens go into vectors
 * instead of to a terminal. A test calls script::start, runs the program, and catches the Ended,
 * Stopped or Exited that hostWaitKey and hostExit throw to end the run. Afterwards it reads the
 * screens, cursors and notes. All state is global to this file and lasts until the next start,
 * except the stop handler, which start leaves in place.
 */
#include "support/scripted_host.h"

#include <deque>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

// A key the script may hold besides real keys: the stop request.
constexpr HostKey stopKey = {0xFF, 0xFF};

std::deque<HostKey> pending;
// The screens shown at key waits as they were: copies of the video memory,
// made into text only when a test asks for them (most runs never do, and a
// screen's text costs more than the program's drawing of it).
std::vector<VideoMemory> shownVideo;
// Filled on demand by screens(); it must be cleared together with shownVideo, because its size
// marks how many screens are already converted.
std::vector<std::string> shown; // the text of shownVideo[0..size())
std::vector<script::Cursor> shownCursors;
VideoMemory atExitVideo;
bool exited = false;
std::string atExit; // the text of atExitVideo once asked for
std::vector<std::string> notesForEnd;
HostDate date = {2023, 11, 14};
bool stopPending = false;
HostStopHandler stopHandler = nullptr;

} // namespace

namespace script {

std::vector<HostKey> parseKeys(std::string_view keys) {
    std::vector<HostKey> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Outside braces each byte is one key, and a lone '}' is a plain character too. "4{Enter}"
        // gives two keys: '4' and Enter.
        if (keys[i] != '{') {
            out.push_back(keyForChar(static_cast<std::uint8_t>(keys[i])));
            continue;
        }
        std::size_t close = keys.find('}', i);
        if (close == std::string_view::npos)
            throw std::invalid_argument("unclosed { in keys");
        std::string_view name = keys.substr(i + 1, close - i - 1);
        i = close;
        if (name == "Stop") {
            out.push_back(stopKey);
        } else if (name == "LBrace") {
            out.push_back(keyForChar('{'));
        } else {
            HostKey k = keyByName(name);
            // A key with both codes zero is taken as a name not found, so a misspelt name fails
            // the test at once instead of sending an empty key.
            if (k.ascii == 0 && k.scan == 0)
                throw std::invalid_argument("unknown key name: " + std::string(name));
            out.push_back(k);
        }
    }
    return out;
}

void start(std::string_view keys, HostDate today) {
    pending.clear();
    shownVideo.clear();
    shown.clear();
    shownCursors.clear();
    // The old atExitVideo may stay: exitScreen looks at it only while exited is true.
    exited = false;
    atExit.clear();
    notesForEnd.clear();
    stopPending = false;
    date = today;
    addKeys(keys);
}

void addKeys(std::string_view keys) {
    // The whole text is parsed before the first key is queued, so a bad name throws and leaves the
    // queue as it was.
    for (HostKey k : parseKeys(keys))
        pending.push_back(k);
}

std::size_t keysLeft() {
    return pending.size();
}
void setStopPending(bool pending) {
    stopPending = pending;
}

void setToday(HostDate today) {
    date = today;
}
const std::vector<std::string>& screens() {
    // Converts only the screens added since the last call: with 3 texts and 5 recorded screens it
    // makes numbers 3 and 4, counted from 0.
    for (std::size_t i = shown.size(); i < shownVideo.size(); ++i)
        shown.push_back(screenText(shownVideo[i]));
    return shown;
}
const std::vector<Cursor>& cursors() {
    return shownCursors;
}
const std::string& exitScreen() {
    if (exited && atExit.empty())
        atExit = screenText(atExitVideo);
    return atExit;
}
const std::vector<std::string>& endNotes() {
    return notesForEnd;
}

std::string screenText(const VideoMemory& screen) {
    std::string text;
    for (const auto& row : screen.cells) {
        for (std::uint8_t cell : row)
            text += cp437ToUtf8(cell);
        text += '\n';
    }
    return text;
}

} // namespace script

HostKey hostWaitKey(const VideoMemory& screen) {
    // Recorded before the queue is checked, so the screen on which the script ran out is kept as
    // well. Screens and cursors grow together and share their index.
    shownVideo.push_back(screen);
    shownCursors.push_back({screen.cursorColumn, screen.cursorRow});
    if (pending.empty())
        throw script::Ended{};
    HostKey k = pending.front();
    pending.pop_front();
    if (k.ascii == stopKey.ascii && k.scan == stopKey.scan) {
        // The handler runs before the throw unwinds the program, so it still finds the program's
        // state as it was at the key wait.
        if (stopHandler != nullptr)
            stopHandler();
        throw script::Stopped{};
    }
    return k;
}

void hostShow(const VideoMemory&) {}

void hostNoteForEnd(std::string_view line) {
    // A line already kept is dropped; the others stay in the order of their first arrival.
    for (const std::string& kept : notesForEnd)
        if (kept == line)
            return;
    notesForEnd.emplace_back(line);
}

HostTerminalProblem hostStart() {
    return HostTerminalProblem::none;
}

void hostSetStopHandler(HostStopHandler handler) {
    stopHandler = handler;
}

bool hostStopPending() {
    return stopPending;
}

// A scripted stop comes without a signal.
HostStop hostStopCause() {
    return {};
}

HostDate hostToday() {
    return date;
}

void hostExit(std::uint8_t code, const VideoMemory& screen) {
    // The copy is taken before the throw, because the exception leaves this function without
    // returning to the caller. Clearing atExit makes exitScreen convert the new copy.
    atExitVideo = screen;
    exited = true;
    atExit.clear();
    throw script::Exited{code};
}
