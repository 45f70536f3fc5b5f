# What a key costs in system calls: the program waits for it with one look at
# the terminal (a poll of the terminal and of its own signal pipe), reads it,
# and sends the update in one write, however many places of the screen it
# changes (the terminal takes every write as a piece of its own, and each
# costs the kernel about as much as the whole update). Traced by strace
# between the reads of the keys: the first screen of the list choice (a new
# screen, rows changed in many places), the subject and class typed in it,
# up to the message that the list is not there.
source "$E2E_DIR/harness.sh"

strace -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped" >&2; exit 77; }
trace=$E2E_TMP/trace
# LeakSanitizer cannot run under a tracer.
mapfile -t env < <(_e2e_env "ASAN_OPTIONS=log_path=$E2E_TMP/asan:detect_leaks=0")
_e2e_start env "${env[@]}" strace -o "$trace" -e trace=read,write,poll,ppoll,select,pselect6 \
    -e signal=none "$KWANTO_BIN"
wait_for "als leraren agenda"
send_keys Enter
wait_for "Kiezen cijferlijst:"
send_keys W
wait_for "W_"
send_keys I
wait_for "WI"
send_keys BSpace
wait_for "►I ◄"
send_keys Enter
wait_for "Geef de klas : ►___◄"
send_keys 3
wait_for "►3__◄"
send_keys b
wait_for "►3b_◄"
send_keys Enter
wait_for "niet gevonden"
send_keys Escape
wait_exit 0

# The calls after each key read up to the next one, for the keys up to the
# class's last letter: the Enter after it shows the load's message and then
# its error, two updates. A key that curses reads as a sequence (Backspace
# here) may hold more back, and the wait after it asks curses first.
awk '
    /^read\(0,/ {
        if (key && key < 8) check()
        key++; writes = polls = 0; plain = $0 ~ /^read\(0, "([ -~]|\\r)", 1\)/; next
    }
    key && /^write\(1,/ { writes++ }
    key && /^(poll|ppoll|select|pselect6)\(/ { polls++ }
    function check() {
        if (writes != 1) { printf "key %d: %d writes to the terminal\n", key, writes; bad = 1 }
        if (polls > (plain ? 1 : 2)) { printf "key %d: %d looks at the terminal\n", key, polls; bad = 1 }
    }
    END {
        if (key < 8) { printf "only %d keys read\n", key; bad = 1 }
        exit bad
    }' "$trace" >"$E2E_TMP/verdict" || {
    cat "$E2E_TMP/verdict" >&2
    fail "a key cost more than one wait and one write"
}
