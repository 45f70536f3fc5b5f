# A save that fails never drops the list: the flow and its screens stay as
# they are, but the changed list is written to a rescue file named after it
# with the date and time, and after the program has given the terminal back
# one line names that file and the reason of the failure. The same on the
# save of a stop signal. Here the list and its folder may not be written
# (access denied, 5); the rescue file holds what the list held.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

copy_fixture KLNE3B_.SDF
chmod 444 "$E2E_WORK/KLNE3B_.SDF"
run_as_nobody

expect_rescued() { # count tenths
    local files
    files=$(rescue_files)
    [ "$(printf '%s\n' "$files" | grep -c .)" = "$1" ] || fail "rescue files: $files"
    newest=$(newest_rescue)
    [[ $newest == KLNE3B_-20[0-9][0-9]-[01][0-9]-[0-3][0-9]_[0-2][0-9]-[0-5][0-9]-[0-5][0-9]*.SDF ]] ||
        fail "the rescue file is named $newest"
    cmp -s "$RESCUE_DIR/$newest" <(expected_ne3b "$2") || {
        diff <(expected_ne3b "$2" | od -c) <(od -c "$RESCUE_DIR/$newest") >&2 || true
        fail "the rescue file does not hold the list"
    }
    expect_ne3b_unchanged
    expect_only_in_work "with $1 rescue files" KLNE3B_.SDF
}

start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
change_and_leave 7
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0≈
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
╚═══════════════════FOUTMELDING :  5══╝
SCREEN
send_keys Enter
wait_for "Wilt U stoppen ?"
expect_rescued 1 70
# Another list choice, the same list loaded again from its file; the rescue
# stays, and the load tells it, as every load after does.
send_keys n
wait_for "Kiezen cijferlijst:"
send_keys Enter
wait_for "Geef de klas : "
send_keys Enter
wait_for "ALLEEN LEZEN: NIET TE BEWAREN"
send_keys Enter
wait_for "GEREDDE CIJFERS: ZIE EINDE"
send_keys Enter
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop 3
wait_for_line "$RESCUE_DIR/$newest"
wait_for_line "kwanto-list rescue $E2E_WORK/KLNE3B_.SDF --restore $RESCUE_DIR/$newest"
[[ $(pane_lines) == *"KLNE3B_.SDF could not be saved (FOUTMELDING 5"* ]] ||
    fail "the last line does not give the reason: $(pane_lines)"
expect_rescued 1 70

# The next load of the list, which may only be read, with a rescue newer
# than it: both are told, one key each.
open_ne3b_rescued() {
    choose_ne3b
    wait_for "ALLEEN LEZEN: NIET TE BEWAREN"
    send_keys Enter
    wait_for "GEREDDE CIJFERS: ZIE EINDE"
    send_keys Enter
    wait_for "Maak een keuze"
}

# A stop signal while the changed list is open: its save fails the same way.
new_terminal
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b_rescued
grade_first_student 8
end_by_signal TERM
expect_rescued 2 80
wait_for_line "$RESCUE_DIR/$newest"

# In Dutch the line after the end is Dutch; the screens stay as they are.
new_terminal
start_in_shell XDG_STATE_HOME="$E2E_STATE" LANGUAGE=nl
open_ne3b_rescued
change_and_leave 6
wait_for "FOUTMELDING :  5"
send_keys Enter
wait_for "Wilt U stoppen ?"
expect_rescued 3 60
confirm_stop_failing "FOUTMELDING :  5" 3
wait_for_line "$RESCUE_DIR/$newest"
[[ $(pane_lines | tr -d '\n') == *"KLNE3B_.SDF kon niet worden bewaard (FOUTMELDING 5"*"de wijzigingen staan in"* ]] ||
    fail "the line after the end is not Dutch: $(pane_lines)"
