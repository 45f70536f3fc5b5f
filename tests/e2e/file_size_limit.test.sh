# A file-size limit (ulimit -f) that the program does not set aside itself:
# a save, the save on a stop signal and a report to a file fail as on a full
# disk, with their error numbers, and the program carries on. The list file
# stays as it was, nothing is left beside it, the terminal is given back, and
# the last line says that the changes could not be kept anywhere (the rescue
# copy is held by the same limit) and why.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/reliability_steps.sh"

cp "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" "$E2E_WORK/"
cp -R "$KWANTO_SOURCE_DIR/examples/C/SYSTEM" "$E2E_WORK/C/"
real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/limited
# 512-byte blocks in sh: the demo list (593 bytes) and its report do not fit.
printf '#!/bin/sh\nulimit -f 1\nexec "%s" "$@"\n' "$real_bin" >"$KWANTO_BIN"
chmod +x "$KWANTO_BIN"

# Gives Anouk Bakker a 9 for Proefwerk H1; the entry screen stays.
change_a_demo_grade() {
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Anouk Bakker"
    send_keys 9 Enter
    wait_for "? (j/n)"
    send_keys j
    wait_for "Daan de Boer"
}

expect_list_kept() { # when
    cmp -s "$E2E_WORK/KL_____.SDF" "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" ||
        fail "the list file was changed ($1)"
    expect_only_in_work "$1" KL_____.SDF RAPPORT.TXT
}

start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_list --
send_keys 4
wait_for "Uitvoer naar RAPPORT.TXT"
send_keys j
wait_for "Printen mislukt, fout nr."
send_keys Enter
wait_for "Maak een keuze"
change_a_demo_grade
send_keys Escape
wait_for "Maak een keuze"
send_keys 5
wait_for "FOUTMELDING :"
expect_screen_file save_failed_39.txt
send_keys Enter
wait_for "Wilt U stoppen ?"
expect_list_kept "after the failed save"
confirm_stop_failing "FOUTMELDING : 39" 4
wait_for_line "could not be kept anywhere"
history=$(pane_lines)
[[ $history == *"KL_____.SDF"*"FOUTMELDING 39"* ]] ||
    fail "the last line does not name the list and the error: $history"
expect_list_kept "at the end"

# The save on a stop signal meets the same limit.
new_terminal
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_list --
change_a_demo_grade
end_by_signal TERM
wait_for_line "could not be kept anywhere"
expect_list_kept "after SIGTERM"
