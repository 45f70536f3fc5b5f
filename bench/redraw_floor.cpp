// The floor of the CPU per key in a terminal: a program that does the least a
// full-screen program must do for a key, linked statically so that it maps
// nothing at its start. It shows a frame with the word the probe waits for,
// then for every read of keys redraws one cell (a cursor move and the
// character) in one write. It never ends by itself; the probe ends it.
//
//   redraw_floor      (in a terminal, as pty_probe starts it)
#include <termios.h>
#include <unistd.h>

int main() {
    termios raw{};
    if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    static const char frame[] = "\x1b[H\x1b[2Jredraw floor\r\nals leraren agenda\r\n";
    if (write(1, frame, sizeof frame - 1) < 0)
        return 1;
    char keys[64];
    char cell[] = "\x1b[4;10Hx";
    for (;;) {
        ssize_t n = read(0, keys, sizeof keys);
        if (n <= 0)
            return 0;
        cell[sizeof cell - 2] = keys[0] >= ' ' && keys[0] < 127 ? keys[0] : '#';
        if (write(1, cell, sizeof cell - 1) < 0)
            return 1;
    }
}
