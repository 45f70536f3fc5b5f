# The report of a UTF-8 class in the receiver's encoding: to a file and to a
# command in UTF-8, with the names as they are in the list file (Ruşen, not
# Rusen); to a device (a pseudo-terminal under /dev/pts stands in for a
# printer port) in code page 437.
# KWANTO_PRN_CHARSET turns either way. The lines are as wide in characters as
# the code page 437 lines are in bytes.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/encoding_steps.sh"
source "$E2E_DIR/print_common.sh"

copy_fixture KLNE4U_.SDF

# Prints the class once with the environment given and leaves.
print_class() { # NAME=value...
    start_kwanto "$@"
    open_ne 4 u
    send_keys Enter
    wait_for "Maak een keuze"
    print_confirmed
    wait_for "Maak een keuze"
    leave_ne
    new_terminal
}

# Prints the class to a pseudo-terminal, whose other end is read into FILE
# until the report's closing form feed.
print_to_port() { # file NAME=value...
    local out=$1
    shift
    rm -f "$E2E_TMP/port-name"
    /usr/bin/python3 - "$E2E_TMP/port-name" "$out" <<'PY' &
import os, select, sys, time, tty
master, slave = os.openpty()
tty.setraw(slave)
open(sys.argv[1] + ".new", "w").write(os.ttyname(slave))
os.rename(sys.argv[1] + ".new", sys.argv[1])
data = b""
deadline = time.time() + 60
while time.time() < deadline and not data.endswith(b"\x0c\r\n"):
    if select.select([master], [], [], 0.2)[0]:
        data += os.read(master, 4096)
open(sys.argv[2], "wb").write(data)
PY
    local reader=$!
    _e2e_poll test -s "$E2E_TMP/port-name" || fail "no pseudo-terminal"
    local port
    port=$(cat "$E2E_TMP/port-name")
    [[ $port == /dev/* ]] || fail "the pseudo-terminal is not under /dev: $port"
    print_class KWANTO_PRN="$port" "$@"
    wait $reader
}

is_utf8_report() { # file
    grep -q 'Ruşen Çelik' "$1" && grep -q 'Zoë de Vries' "$1" && grep -q 'Łukasz Kołodziej' "$1" &&
        grep -q 'Proefwerk één' "$1" && grep -q 'DOCENT  :  M. Öztürk' "$1" ||
        fail "$(basename "$1") is not the UTF-8 report: $(head -c 600 "$1")"
}
is_cp437_report() { # file
    LC_ALL=C grep -aq $'Rusen \x80elik' "$1" && LC_ALL=C grep -aq $'Zo\x89 de Vries' "$1" &&
        LC_ALL=C grep -aq 'Lukasz Kolodziej' "$1" && LC_ALL=C grep -aq $'Proefwerk \x82\x82n' "$1" ||
        fail "$(basename "$1") is not the code page 437 report: $(head -c 600 "$1" | od -An -c)"
}

print_class KWANTO_PRN="$E2E_WORK/report.txt"
is_utf8_report "$E2E_WORK/report.txt"
print_class "KWANTO_PRN=|cat > '$E2E_WORK/piped.txt'"
is_utf8_report "$E2E_WORK/piped.txt"
cmp -s "$E2E_WORK/report.txt" "$E2E_WORK/piped.txt" || fail "the file and the command got other bytes"
print_to_port "$E2E_WORK/port.txt"
is_cp437_report "$E2E_WORK/port.txt"

# The same report, line for line: as many characters, the same letters where
# code page 437 has them.
/usr/bin/python3 - "$E2E_WORK/report.txt" "$E2E_WORK/port.txt" <<'PY' || fail "the two reports do not line up"
import sys, unicodedata
utf8 = open(sys.argv[1], "rb").read().decode("utf-8").split("\r\n")
cp437 = open(sys.argv[2], "rb").read().decode("cp437").split("\r\n")
assert len(utf8) == len(cp437), (len(utf8), len(cp437))
nearest = {"ş": "s", "Ł": "L", "ł": "l"}
for u, c in zip(utf8, cp437):
    assert len(u) == len(c), (u, c)
    assert "".join(nearest.get(ch, ch) for ch in u) == c, (u, c)
PY

# The setting turns the choice either way.
print_class KWANTO_PRN="$E2E_WORK/forced.txt" KWANTO_PRN_CHARSET=cp437
cmp -s "$E2E_WORK/forced.txt" "$E2E_WORK/port.txt" || fail "KWANTO_PRN_CHARSET=cp437 did not give the code page 437 report"
print_to_port "$E2E_WORK/forced-port.txt" KWANTO_PRN_CHARSET=UTF-8
cmp -s "$E2E_WORK/forced-port.txt" "$E2E_WORK/report.txt" || fail "KWANTO_PRN_CHARSET=UTF-8 did not give the UTF-8 report"
