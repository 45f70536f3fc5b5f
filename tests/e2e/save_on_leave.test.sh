# A changed list is written back when it is left: a grade typed for the first
# student of work A is in the file afterwards, with the day of the save, and
# the list as it was is its .BAK; the
# stop question stands on a fresh frame without the modified mark.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLNE3B_.SDF
start_in_shell
open_ne3b
grade_first_student 7
send_keys Escape
wait_for "Maak een keuze"
send_keys 5
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
╚═══════════════════Wilt U stoppen ?══╝
SCREEN
grep -q $'^1,Leerling Een,,70,80\r$' "$E2E_WORK/KLNE3B_.SDF" || fail "the grade was not written"
[ "$(ls -A "$E2E_WORK" | grep -vc '^KLNE3B_.SDF$\|^KLNE3B_.BAK$\|^C$')" = 0 ] || fail "a temporary file was left: $(ls -A "$E2E_WORK")"
cmp -s "$E2E_WORK/KLNE3B_.BAK" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the .BAK is not the list as it was"
send_keys j
wait_for_output "EXIT=0"
expected=$(sed 's/[[:space:]]*$//' "$E2E_DIR/screens/closing.txt"; echo TTY=OK; echo EXIT=0)
[ "$(pane_history | grep -A 9 -m 1 -F 'KWANTO 1.0' | tail -n 10)" = "$expected" ] ||
    [ "$(pane_history | tac | grep -B 9 -m 1 -F 'KWANTO 1.0' | tac)" = "$expected" ] ||
    fail "the closing screen is not the last screen: $(pane_history)"
