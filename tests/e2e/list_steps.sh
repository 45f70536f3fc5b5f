# Steps through the list choice and out of the program, shared by the
# terminal tests, and those of the cases that work on the fixture KLNE3B_.SDF
# (sourced after harness.sh, with the program started).

# choose_list SUBJECT-KEYS... -- CLASS-KEYS...: from the banner through the
# list choice, each field typed as tmux keys and ended by Enter (none: the
# field as it stands); the load follows.
choose_list() {
    wait_for "als leraren agenda"
    send_keys Enter
    wait_for "Kiezen cijferlijst:"
    local subject=()
    while [ "$1" != "--" ]; do
        subject+=("$1")
        shift
    done
    shift
    send_keys "${subject[@]}" Enter
    wait_for "Geef de klas : "
    send_keys "$@" Enter
}

# open_list SUBJECT-KEYS... -- CLASS-KEYS...: the same up to the main menu of
# the list loaded.
open_list() {
    choose_list "$@"
    wait_for "INGELEZEN"
    send_keys Enter
    wait_for "Maak een keuze"
}

# At the stop question: j ends the program, and the shell around it
# (start_in_shell) reports the status (0 unless given: 3 when changes went to
# a rescue file, 4 when they were kept nowhere) and the terminal as it was.
confirm_stop() {
    send_keys j
    wait_for_output "EXIT=${1:-0}"
    wait_for_output "TTY=OK"
}

# confirm_stop_failing MESSAGE STATUS: the stop question after a failed
# save; j tries the save again, which fails again with MESSAGE on the message
# line, and a key then ends the program with STATUS as confirm_stop does.
confirm_stop_failing() {
    send_keys j
    wait_for "$1"
    send_keys Enter
    wait_for_output "EXIT=$2"
    wait_for_output "TTY=OK"
}

# After confirm_stop: the program's closing screen is the last one in the
# terminal, right above the shell's report.
expect_closing_screen_last() {
    local expected
    expected=$(sed 's/[[:space:]]*$//' "$E2E_DIR/screens/closing.txt"; echo TTY=OK; echo EXIT=0)
    [ "$(pane_history | grep -A 9 -m 1 -F 'KWANTO 1.0' | tail -n 10)" = "$expected" ] ||
        [ "$(pane_history | tac | grep -B 9 -m 1 -F 'KWANTO 1.0' | tac)" = "$expected" ] ||
        fail "the closing screen is not the last screen: $(pane_history)"
}

# Today as the program writes and prints it: dd/mm/yy, single digits led by
# a blank.
today_text() { date +%_d/%_m/%_y; }

# From the banner to the end of the class field of the list NE 3B, typed as
# ne and 3b; the load follows.
choose_ne3b() { choose_list n e -- 3 b; }

# From the banner to the main menu of the list NE 3B.
open_ne3b() {
    choose_ne3b
    wait_for "INGELEZEN: NE"
    send_keys Enter
    wait_for "Maak een keuze"
}

# expect_ne3b_load_error TEXT: the load's error screen over the list choice of
# NE 3B, with TEXT (plain ASCII) as what went wrong.
expect_ne3b_load_error() {
    expect_screen <<SCREEN
╔═══════════════════════════KWANTO 1.0╗
║FOUT BIJ INLEZEN  :                  ║
║                                     ║
$(printf '║%-37s║' "$1")
║Druk op <┘ voor een nieuwe poging    ║
║(of op ESC om te stoppen)            ║
║                                     ║
╚══════════════LEZEN VAN KLNE3B_.SDF══╝
SCREEN
}

# At the list choice that still shows NE and 3B: Enter in both fields loads
# the list again, up to its main menu.
reload_ne3b() {
    wait_for "Kiezen cijferlijst:"
    send_keys Enter
    wait_for "Geef de klas : "
    send_keys Enter
    wait_for "INGELEZEN: NE"
    send_keys Enter
    wait_for "Maak een keuze"
}

# The fixture KLNE3B_.SDF as a save of today writes it with the first
# student's grade for work A set to the tenths given (70 for a 7).
expected_ne3b() {
    sed -e "s|^DATUM: 5/ 3/93,|DATUM:$(today_text),|" -e "s|^1,Leerling Een,,0,|1,Leerling Een,,$1,|" \
        "$E2E_DIR/fixtures/KLNE3B_.SDF"
}

# ne3b_saved_with TENTHS: the list file KLNE3B_.SDF is as expected_ne3b has it.
ne3b_saved_with() { cmp -s "$E2E_WORK/KLNE3B_.SDF" <(expected_ne3b "$1"); }

# The list file KLNE3B_.SDF is still the fixture, byte for byte.
expect_ne3b_unchanged() {
    cmp -s "$E2E_WORK/KLNE3B_.SDF" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the list file was changed"
}

# new_work TITLE WEIGHT: choice 1 makes a work of that title and weight, the
# date left as proposed, and confirms it; the grades' entry follows.
new_work() {
    send_keys 1
    wait_for "NIEUW WERK"
    send_keys Enter
    wait_for "Geef een omschrijving van het werk"
    send_keys -l "$1"
    send_keys Enter
    wait_for "Geef de datum"
    send_keys Enter
    wait_for "Geef de weging (1-100):"
    send_keys "$2" Enter
    wait_for "Is dat accoord ?"
    send_keys j
}

# Choice 3 for work A: Leerling Een gets the grade typed as DIGIT; the entry
# screen then stands on Leerling Twee, with the list modified.
grade_first_student() {
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Leerling Een"
    send_keys "$1" Enter
    wait_for "Leerling Twee"
}

# Choice 3 for work A: Leerling Een's grade is replaced by DIGIT (the
# replacement confirmed); the entry screen then stands on Leerling Twee.
regrade_first_student() {
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Leerling Een"
    send_keys "$1" Enter
    wait_for "? (j/n)"
    send_keys j
    wait_for "Leerling Twee"
}

# change_and_leave DIGIT [regrade]: from the main menu, Leerling Een gets
# DIGIT for work A (regrade: a grade is there already), back to the menu,
# and choice 5 leaves the list.
change_and_leave() {
    if [ "${2:-}" = regrade ]; then regrade_first_student "$1"; else grade_first_student "$1"; fi
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 5
}

# holder_since LIST: the time (seconds since the epoch) of the note of who
# holds LIST: on the list itself (a lock beyond its bytes, from 2^62 on, as
# long as that time) or, where there is none, beside it; nothing when neither
# is there.
holder_since() {
    python3 - "$1" <<'PY'
import fcntl, os, struct, sys
path = sys.argv[1]
F_OFD_GETLK = 36
form = "hhqqi4x"
fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
kind, _, start, length, _ = struct.unpack(
    form, fcntl.fcntl(fd, F_OFD_GETLK, struct.pack(form, fcntl.F_WRLCK, 0, 1 << 62, 0, 0)))
os.close(fd)
if kind != fcntl.F_UNLCK and start >= 1 << 62:
    print(length)
    sys.exit()
note = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".kwanto-holder")
try:
    for line in open(note):
        if line.startswith("since="):
            print(line[6:].strip())
except OSError:
    pass
PY
}
