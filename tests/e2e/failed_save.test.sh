# A changed list that cannot be written (here every write of the program fails
# as on a full disk): the error number is told, the stop question follows on
# a frame that still shows the change, the old file is as it was and nothing
# is left beside it; the program still ends with status 0.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLNE3B_.SDF
real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/no-room
printf '#!/bin/sh\ntrap "" XFSZ\nulimit -f 0\nexec "%s" "$@"\n' "$real_bin" >"$KWANTO_BIN"
chmod +x "$KWANTO_BIN"

start_in_shell
open_ne3b
grade_first_student 7
send_keys Escape
wait_for "Maak een keuze"
send_keys 5
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0≈
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
╚═══════════════════FOUTMELDING : 39══╝
SCREEN
send_keys Enter
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0≈
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
║                                     ║
╚═══════════════════Wilt U stoppen ?══╝
SCREEN
cmp -s "$E2E_WORK/KLNE3B_.SDF" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the old list file was changed"
rest=$(cd "$E2E_WORK" && ls -A | grep -v -x -e KLNE3B_.SDF -e C || true)
[ -z "$rest" ] || fail "left beside the list: $rest"
send_keys j
wait_for_output "EXIT=0"
wait_for_output "TTY=OK"
