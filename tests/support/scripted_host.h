#pragma once
// The scripted host: the tests' stand-in for the terminal. Keys come from a
// script of text ("NE{Enter}4A{Enter}"), the date is fixed, and every screen
// shown at a key wait is recorded as text: 8 rows of 40 characters in UTF-8,
// each row ending in '\n'.
//
// Script syntax: a plain character types itself; {Name} is a named key
// (Enter, Esc, BS, Tab, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins,
// Del, F1..F12, Alt+M and other Alt letters, LBrace for '{'); {Stop} asks the
// program to stop as SIGTERM does (the stop handler registered with the host
// runs, then the run ends with script::Stopped).
//
// When the script runs out while the program waits for a key, the run ends by
// throwing script::Ended, so no test can hang; exitProgram throws
// script::Exited with the code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace script {

struct Ended {};
struct Stopped {};
struct Exited {
    std::uint8_t code;
};

// Starts a new script: clears the recorded screens and sets the date.
void start(std::string_view keys, HostDate today = {2023, 11, 14});
// Appends keys to the running script.
void addKeys(std::string_view keys);
std::size_t keysLeft();
void setToday(HostDate today);
// What hostStopPending answers (false after start()).
void setStopPending(bool pending);

// Screens recorded at each key wait, and the one shown at exit (if any).
const std::vector<std::string>& screens();
const std::string& exitScreen();
// The lines left for after the end (hostNoteForEnd) since start().
const std::vector<std::string>& endNotes();
// The screen as it is in video memory now.
std::string currentScreen();
// The cursor position (column, row) at each recorded key wait.
struct Cursor {
    std::uint8_t column, row;
};
const std::vector<Cursor>& cursors();

// The video memory as text.
std::string screenText(const VideoMemory& screen);

// Parses a key script into keys; throws std::invalid_argument on a bad name.
std::vector<HostKey> parseKeys(std::string_view keys);

} // namespace script
