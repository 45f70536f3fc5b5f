# kwanto-list add while the program has the list open in a terminal: refused
# with exit status 1 and the list unchanged; once the program has left the
# list the students are added, and the program opens the list with them.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

copy_fixture KLNE3B_.SDF
before=$(md5sum <"$E2E_WORK/KLNE3B_.SDF")
start_in_shell XDG_STATE_HOME="$E2E_TMP/state"
open_ne3b

status=0
(cd "$E2E_WORK" && "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" >"$E2E_TMP/out" 2>"$E2E_TMP/err") ||
    status=$?
[ "$status" = 1 ] || fail "add while the program has the list open gave $status: $(cat "$E2E_TMP/err")"
# The refusal names who has the list open, from the program's note on it.
since=$(holder_since "$E2E_WORK/KLNE3B_.SDF")
[ -n "$since" ] || fail "no note of who holds the open list"
holder="$(id -un) since $(date -d "@$since" +%H:%M) on $(hostname)"
[ "$(cat "$E2E_TMP/err")" = "kwanto-list: KLNE3B_.SDF: the list is open by $holder; leave it there first. Nothing is changed" ] ||
    fail "add while the list is open said: $(cat "$E2E_TMP/err")"
[ "$(md5sum <"$E2E_WORK/KLNE3B_.SDF")" = "$before" ] || fail "a refused add changed the list"
[ -z "$(ls -A "$E2E_WORK" | grep '^\.KLNE3B_')" ] ||
    fail "beside the open list after a refused add: $(ls -A "$E2E_WORK")"

# The program leaves the list and stops; now the student is added.
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop
expect_only_in_work "after the program's end" KLNE3B_.SDF
(cd "$E2E_WORK" && "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" >"$E2E_TMP/out" 2>"$E2E_TMP/err") ||
    fail "add after the program left the list: $(cat "$E2E_TMP/err")"
tr -d '\r' <"$E2E_WORK/KLNE3B_.SDF" | grep -qx '3,Noor de Vries,,0,0' ||
    fail "the added student: $(cat -A "$E2E_WORK/KLNE3B_.SDF")"

new_terminal
start_kwanto XDG_STATE_HOME="$E2E_TMP/state"
open_ne3b
send_keys 2
wait_for "KIES UIT 3"
wait_for "Noor de Vries"
