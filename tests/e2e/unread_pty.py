"""The program in a pseudo-terminal whose other end stops reading.

    unread_pty.py PROGRAM WORKDIR SIGNAL

Runs PROGRAM in WORKDIR on a 40x8 pseudo-terminal, opens the list NE 3B
(KLNE3B_.SDF in WORKDIR), gives Leerling Een a 6 for the first work, and
then stops reading the terminal while it keeps typing a digit and Backspace
into the grade field, which neither stores nor leaves anything, until the
program no longer takes keys: its output is full and it waits to write.
Then it sends SIGNAL (a number) and waits, still without reading, until
the list file holds the change. Prints one line, "saved" or what went
wrong, and exits 0 only for "saved". The terminal is read again after that
so the program can end; how it ends is printed as "status N" or
"signal N" (or "running" when it has not ended within 10 s).
"""

import errno
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

program, workdir, sig = sys.argv[1], sys.argv[2], int(sys.argv[3])
listfile = os.path.join(workdir, "KLNE3B_.SDF")
changed = b"\r\n1,Leerling Een,,60,80\r\n"
timeout = float(os.environ.get("E2E_TIMEOUT", "10"))


def fail(message):
    print(message)
    sys.stdout.flush()
    sys.exit(1)


pid, master = pty.fork()
if pid == 0:
    os.chdir(workdir)
    os.execv(program, [program])

fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 8, 40, 0, 0))
os.kill(pid, signal.SIGWINCH)
output = bytearray()


def read_some(wait):
    ready, _, _ = select.select([master], [], [], wait)
    if not ready:
        return False
    try:
        data = os.read(master, 65536)
    except OSError as e:
        if e.errno == errno.EIO:
            return False
        raise
    output.extend(data)
    return True


def wait_for(text):
    deadline = time.monotonic() + timeout
    start = len(output)
    while text not in output[start:] and text not in output:
        if time.monotonic() > deadline:
            fail("the terminal never showed %r" % text)
        read_some(0.05)


def send(keys):
    os.write(master, keys)


def file_has_change():
    try:
        with open(listfile, "rb") as f:
            return changed in f.read()
    except OSError:
        return False


wait_for(b"agenda")
send(b"\r")
wait_for(b"Kiezen")
send(b"ne\r")
wait_for(b"klas")
send(b"3b\r")
wait_for(b"INGELEZEN")
send(b"\r")
wait_for(b"keuze")
send(b"3")
wait_for(b"Proefwerk")
send(b"\r")
wait_for(b"Een")
send(b"6\r")
wait_for(b"Twee")
# What the screen still had to say for Leerling Twee.
while read_some(0.3):
    pass
if file_has_change():
    fail("the change was in the file before the signal")

# From here nobody reads the terminal. Keys go in while the program takes
# them; once it stops taking them for a second, it is waiting to write.
flags = fcntl.fcntl(master, fcntl.F_GETFL)
fcntl.fcntl(master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
keys = b"1\x7f" * 2048
stalled_since = None
deadline = time.monotonic() + 60
while True:
    try:
        os.write(master, keys)
        stalled_since = None
    except OSError as e:
        if e.errno != errno.EAGAIN:
            raise
        now = time.monotonic()
        if stalled_since is None:
            stalled_since = now
        elif now - stalled_since > 1.0:
            break
    if time.monotonic() > deadline:
        fail("the program took keys for a minute without filling its terminal")
    time.sleep(0.01)

os.kill(pid, sig)
deadline = time.monotonic() + timeout
while not file_has_change():
    if time.monotonic() > deadline:
        break
    time.sleep(0.05)
saved = file_has_change()
print("saved" if saved else "not saved %.0f s after signal %d" % (timeout, sig))

# Read again, so that the program can give the terminal back and end.
fcntl.fcntl(master, fcntl.F_SETFL, flags)
deadline = time.monotonic() + 10
ended = None
while ended is None and time.monotonic() < deadline:
    read_some(0.05)
    done, status = os.waitpid(pid, os.WNOHANG)
    if done == pid:
        ended = status
if ended is None:
    print("running")
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
elif os.WIFSIGNALED(ended):
    print("signal %d" % os.WTERMSIG(ended))
else:
    print("status %d" % os.WEXITSTATUS(ended))
sys.stdout.flush()
sys.exit(0 if saved else 1)
