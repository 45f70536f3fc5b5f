# Every save keeps the file as it was as the list's .BAK beside it, one
# generation. A .BAK that cannot be written does not stop the save; the last
# line after the program says so.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

copy_fixture KLNE3B_.SDF
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
change_and_leave 7
wait_for "Wilt U stoppen ?"
ne3b_saved_with 70 || fail "the first save did not write the list"
cmp -s "$E2E_WORK/KLNE3B_.BAK" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the .BAK is not the list as it was"
send_keys n
reload_ne3b
change_and_leave 8 regrade
wait_for "Wilt U stoppen ?"
ne3b_saved_with 80 || fail "the second save did not write the list"
cmp -s "$E2E_WORK/KLNE3B_.BAK" <(expected_ne3b 70) || fail "the .BAK is not the first save"
expect_only_in_work "after the second save" KLNE3B_.SDF KLNE3B_.BAK
confirm_stop
[[ $(pane_lines) != *"kwanto:"* ]] || fail "a line after a good save: $(pane_lines)"

# The .BAK's place is taken by a folder: the list is saved all the same.
new_terminal
rm "$E2E_WORK/KLNE3B_.BAK"
mkdir "$E2E_WORK/KLNE3B_.BAK"
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
change_and_leave 9 regrade
wait_for "Wilt U stoppen ?"
ne3b_saved_with 90 || fail "the list was not saved"
confirm_stop
wait_for_line "could not be kept as KLNE3B_.BAK"
[ -d "$E2E_WORK/KLNE3B_.BAK" ] || fail "the folder in the .BAK's place is gone"
expect_only_in_work "with a folder as the .BAK" KLNE3B_.SDF KLNE3B_.BAK
