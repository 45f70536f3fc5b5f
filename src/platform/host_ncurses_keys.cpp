#include "platform/host_ncurses_keys.h"

#include <csignal>
#include <iterator>
#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host_ncurses_signals.h"
#include "platform/keyboard.h"
#include "platform/terminal_view.h"

namespace {

// Sequences that terminals send for keys whose terminfo entry names another
// (the terminal's cursor-key mode, or a TERM of a related terminal). Home and
// End differ most.
constexpr struct {
    const char* sequence;
    int code;
} otherSequences[] = {
    {"\033[H", KEY_HOME},  {"\033[F", KEY_END},   {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},  {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033OP", KEY_F(1)},  {"\033OQ", KEY_F(2)},  {"\033OR", KEY_F(3)},  {"\033OS", KEY_F(4)},
    {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)}, {"\033[[C", KEY_F(3)}, {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)}, {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},   {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
};

// Key codes of our own for the keypad's sequences, far above the codes curses
// gives the keys of the terminal description.
constexpr int keypadCodeBase = 0x7F00;
constexpr int keypadCodeEnd = keypadCodeBase + static_cast<int>(std::size(keypadSequences));

// What readTerminal gives for a character beyond ASCII: this base plus the
// character, above every key code of curses.
constexpr int typedCharacterBase = 0x1000000;

// Whether curses may hold keys it has read from the terminal and not given
// yet: the bytes after an Esc that it read on into to see which key came,
// a key put back (ungetch, and the KEY_RESIZE of a resize). Only then is it
// asked before the wait for the terminal; otherwise each key would cost a
// look at the terminal (a poll) that finds nothing. Set whenever that may
// be, cleared only when curses has said it holds nothing.
bool cursesMayHold = true;

// The bytes that begin a longer sequence of a key curses knows: after one
// of them curses reads on. Other bytes it gives as they come and keeps
// nothing back.
bool beginsSequence[128];

// A key code from what get_wch gave, noting what curses may now hold back.
int keyCode(int got, wint_t wc) {
    if (got == KEY_CODE_YES) {
        cursesMayHold = true;
        return static_cast<int>(wc);
    }
    if (wc >= 0x80 || beginsSequence[wc]) cursesMayHold = true;
    return wc < 0x80 ? static_cast<int>(wc) : typedCharacterBase + static_cast<int>(wc);
}

// The rest of a control sequence that curses did not know, after Esc and its
// first byte: read while its bytes keep coming without a wait, and dropped.
// A byte that cannot belong to it is left for the next key.
HostKey dropEscapeSequence(int first) {
    char bytes[40];
    std::size_t length = 0;
    bytes[length++] = static_cast<char>(first);
    for (;;) {
        int next = getch();
        if (next == ERR) return noKey;
        if (next < 0 || next > 255) {
            cursesMayHold = true;
            ungetch(next);
            return noKey;
        }
        bytes[length++] = static_cast<char>(next);
        switch (scanEscapeSequence({bytes, length})) {
        case EscapeScan::goesOn:
            if (length < sizeof bytes) continue;
            return noKey;
        case EscapeScan::broken:
            cursesMayHold = true;
            ungetch(next);
            return noKey;
        default: return noKey;
        }
    }
}

} // namespace

void defineKeys() {
    for (const auto& k : otherSequences) define_key(k.sequence, k.code);
    for (int i = 0; i < keypadCodeEnd - keypadCodeBase; ++i) {
        const char* sequence = keypadSequences[i].sequence;
        define_key(sequence, 0); // whatever the description calls it (KEY_A1, KEY_ENTER)
        define_key(sequence, keypadCodeBase + i);
    }
    for (int byte = 1; byte < 128; ++byte) {
        char alone[2] = {static_cast<char>(byte), '\0'};
        beginsSequence[byte] = key_defined(alone) == -1; // a longer one begins with it
    }
    beginsSequence[0] = true;
}

void keysMayWait() { cursesMayHold = true; }

int readTerminal() {
    wint_t wc = 0;
    if (cursesMayHold) {
        timeout(0);
        int got = get_wch(&wc);
        if (got != ERR) return keyCode(got, wc);
        cursesMayHold = false;
    }
    int wakeFd = wakeDescriptor();
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int ready = poll(waits, wakeFd >= 0 ? 2 : 1, -1);
    if (ready < 0) return ERR;
    // A signal that came meanwhile goes first; the key waits in the terminal.
    if ((waits[1].revents & POLLIN) != 0) {
        drainWake();
        return ERR;
    }
    // The terminal went away without a hang-up signal.
    if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        noteStop(SIGHUP);
        return ERR;
    }
    // A key is there: curses reads it without looking first. A signal
    // breaks the read off (the handlers do not restart it).
    timeout(-1);
    int got = get_wch(&wc);
    timeout(0); // what comes after an Esc is read without waiting (translate)
    if (got == ERR) {
        cursesMayHold = true;
        return ERR;
    }
    return keyCode(got, wc);
}

HostKey translate(int c) {
    if (c >= keypadCodeBase && c < keypadCodeEnd)
        return keyForTerminalByte(keypadSequences[c - keypadCodeBase].typed);
    if (c == 27) {
        cursesMayHold = true; // what it reads on after the Esc may leave some
        int next = getch(); // still without waiting: only what came with the Esc
        if (next == ERR) return keyForChar(27);
        char first = static_cast<char>(next);
        if (next >= 0 && next <= 255 && scanEscapeSequence({&first, 1}) == EscapeScan::goesOn) {
            int after = getch();
            if (after != ERR) {
                cursesMayHold = true;
                ungetch(after);
                return dropEscapeSequence(next);
            }
            // Esc and [ or O alone: Esc and a typed [, or Alt+O.
        }
        HostKey alt = altKeyAfterEscape(next);
        if (!isNoKey(alt)) return alt;
        cursesMayHold = true;
        ungetch(next);
        return keyForChar(27);
    }
    if (c >= typedCharacterBase) return keyForTypedCharacter(static_cast<char32_t>(c - typedCharacterBase));
    if (c >= 0 && c < 256) return keyForTerminalByte(c);
    const char* name = keyname(c);
    return name != nullptr ? keyForTerminalName(name) : noKey;
}
