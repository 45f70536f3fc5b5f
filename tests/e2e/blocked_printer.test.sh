# A printer that never takes the report holds no stopped program: with a FIFO
# whose reader never reads or a serial line that takes nothing, SIGTERM or
# SIGHUP ends the print at once; a print command that ignores SIGTERM is
# killed 2 s after it; then the changed list is saved and the program ends by
# the signal, the terminal as it was.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

# What the test starts outside the terminal, ended on every way out.
held=()
trap 'status=$?; for p in "${held[@]}"; do kill -KILL -- "$p" 2>/dev/null || true; done
      (exit $status); _e2e_cleanup' EXIT

# KLBI4C_.SDF: 40 students and 30 works (the first one not graded yet), a
# report of about 10 KB.
write_big_class() {
    local works=() weights=() dates=() grades=() s
    for s in $(seq 1 30); do
        works+=("Toets $s"); weights+=(1); dates+=("1/10/23"); grades+=(70)
    done
    grades[0]=0 # no grade yet for the first work
    {
        printf '%s\r\n' 'SCHOOL:Lyceum Noord' 'CURSUS:2023-2024' 'DOCENT:BER' 'VAK:BI' 'KLAS:4C_'
        (IFS=,; printf 'WERK:,,,%s\r\nWEGING:,,,%s\r\nDATUM:14/11/23,,,%s\r\n' \
            "${works[*]}" "${weights[*]}" "${dates[*]}")
        printf '%s\r\n' '--------------------'
        for s in $(seq 1 40); do (IFS=,; printf '%s,Leerling %s,,%s\r\n' "$s" "$s" "${grades[*]}"); done
        printf '%s\r\n' '--------------------'
    } >"$E2E_WORK/KLBI4C_.SDF"
}

_saved() { grep -q $'^1,Leerling 1,,60,70,' "$E2E_WORK/KLBI4C_.SDF"; }

# Opens the class, gives Leerling 1 a 6 for the first work and prints; the
# program then writes the report to a printer that does not take it.
change_and_print() {
    open_list b i -- 4 c
    send_keys 3
    wait_for "Toets 1"
    send_keys Enter
    wait_for "Leerling 1"
    send_keys 6 Enter
    wait_for "Leerling 2"
    send_keys Escape
    wait_for "Maak een keuze"
    print_confirmed
    wait_for "PRINTING TO PRN"
    held+=("$(kwanto_pid)")
}

# The program still waits for the printer to take the report.
expect_printing() {
    expect_alive
    [[ $(screen_now) == *"PRINTING TO PRN"* ]] || fail "the print did not wait for the printer"
}

# stop_printing SIGNAL [PID]: the signal ends the program within 6 s, with
# the change saved.
stop_printing() {
    E2E_TIMEOUT=6 end_by_signal "$@"
    _saved || fail "the change was not saved at SIG$1"
}

# A FIFO that its reader holds open without ever reading, its pipe as small
# as Linux makes one (4 KB), so the report fills it: a new one for each
# signal. The reader makes the file FIFO.full once the pipe is full.
hold_fifo() { # path
    mkfifo "$1"
    /usr/bin/python3 -c '
import fcntl, os, struct, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
size = fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ: the size it got
while True:
    held = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, bytes(4)))[0]
    if held >= size and not os.path.exists(sys.argv[1] + ".full"):
        open(sys.argv[1] + ".full", "w").close()
    time.sleep(0.01)' "$1" &
    held+=("$!")
    disown
}

for signal in TERM HUP; do
    printer=$E2E_TMP/printer-$signal
    hold_fifo "$printer"
    write_big_class
    start_in_shell "KWANTO_PRN=$printer" KWANTO_PRN_STATUS=0x90
    change_and_print
    _printer_full() { [ -e "$printer.full" ]; }
    _e2e_poll _printer_full || fail "the report never filled the FIFO"
    expect_printing
    stop_printing "$signal"
    new_terminal
done

# A serial line that takes nothing: a pseudo-terminal whose output is
# suspended (as by a printer that holds its flow control), as KWANTO_PRN.
/usr/bin/python3 -c '
import os, sys, termios, time
master, line = os.openpty()
termios.tcflow(line, termios.TCOOFF)
print(os.ttyname(line), flush=True)
time.sleep(1000)' >"$E2E_TMP/line" &
held+=("$!")
disown
_line_named() { [ -s "$E2E_TMP/line" ]; }
_e2e_poll _line_named || fail "no serial line to print to"
line=$(cat "$E2E_TMP/line")
write_big_class
start_in_shell "KWANTO_PRN=$line" KWANTO_PRN_STATUS=0x90
change_and_print
# The line takes nothing, so once the program has it open it can only wait.
_line_open() { ls -l "/proc/$(kwanto_pid)/fd" 2>/dev/null | grep -q -- "-> $line\$"; }
_e2e_poll _line_open || fail "the program never opened the serial line"
expect_printing
stop_printing TERM
new_terminal

# A print command that takes the report, ignores SIGTERM and never ends.
write_big_class
start_in_shell 'KWANTO_PRN=|trap "" TERM; cat >/dev/null; sleep 1000' KWANTO_PRN_STATUS=0x90
change_and_print
pid=$(kwanto_pid)
command=
_command_started() { command=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null) && [ -n "$command" ]; }
_e2e_poll _command_started || fail "the print command did not start"
command=${command%% *}
held+=("-$command") # its process group: the shell and its sleep
_sleeping() { pgrep -g "$command" -x sleep >/dev/null; }
_e2e_poll _sleeping || fail "the print command did not take the whole report"
stop_printing TERM "$pid"
_command_gone() { ! pgrep -g "$command" >/dev/null; }
_e2e_poll _command_gone || fail "the print command still runs after the program ended: $(pgrep -a -g "$command")"
