# SIGTERM, SIGHUP or SIGINT while a changed list is loaded, and a terminal that goes
# away: the list is written back before the program ends, nothing but its .BAK is
# left beside it, the program is gone and the terminal is as it was.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

# Loads KLNE3B_.SDF and gives Leerling Een a 6 for the first work; the entry
# screen stays with the list modified.
change_a_grade() {
    open_ne3b
    grade_first_student 6
}

# The process has ended: no longer there, or a zombie nobody has reaped yet.
_gone() { [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

# expect_saved WHEN: the file holds the change and nothing else was left.
expect_saved() {
    _e2e_poll ne3b_saved_with 60 || fail "the change was not saved at $1"
    expect_only_in_work "at $1" KLNE3B_.SDF KLNE3B_.BAK
}

for signal in TERM HUP INT; do
    rm -f "$E2E_WORK/KLNE3B_.SDF"
    copy_fixture KLNE3B_.SDF
    start_in_shell
    change_a_grade
    pid=$(kwanto_pid)
    end_by_signal "$signal" "$pid"
    _e2e_poll _gone "$pid" || fail "the program still runs after SIG$signal"
    _e2e_poll _e2e_pane_dead || fail "the pane's shell still runs after SIG$signal"
    expect_saved "SIG$signal"
    # The screen of the save stays in view, naming the list it wrote.
    pane_history | grep -A 8 -m 1 -F 'KWANTO 1.0' | sed -n 8p | grep -q 'SCHRIJVEN VAN KLNE3B_.SDF' ||
        fail "the save's screen is not above the shell's output after SIG$signal: $(pane_history)"
    new_terminal
done

# The terminal goes away: tmux closes the pane under the program.
rm -f "$E2E_WORK/KLNE3B_.SDF"
copy_fixture KLNE3B_.SDF
start_kwanto
change_a_grade
pid=$(kwanto_pid)
tmx kill-session -t "$E2E_SESSION"
_e2e_poll _gone "$pid" || fail "the program still runs after its terminal went away"
expect_saved "the end of its terminal"
