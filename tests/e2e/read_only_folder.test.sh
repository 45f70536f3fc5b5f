# A list that its user may write in a folder that it may not write: the save
# cannot make its hidden new file there, so it writes in place, after a
# rescue copy of the old list. The list holds the change, the rescue folder
# the version before, and the last line says so.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

copy_fixture KLNE3B_.SDF
chmod 666 "$E2E_WORK/KLNE3B_.SDF"
inode=$(stat -c %i "$E2E_WORK/KLNE3B_.SDF")
run_as_nobody

start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
change_and_leave 7
expect_screen_file stop_question.txt
ne3b_saved_with 70 || fail "the list does not hold the change"
[ "$(stat -c %i "$E2E_WORK/KLNE3B_.SDF")" = "$inode" ] || fail "the list is another file"
expect_only_in_work "after the save in place" KLNE3B_.SDF
old=$(rescue_files)
[ "$(printf '%s\n' "$old" | grep -c .)" = 1 ] || fail "rescue files: $old"
cmp -s "$RESCUE_DIR/$old" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the rescue copy is not the old list"
confirm_stop
wait_for_line "saved in place"
wait_for_line "$RESCUE_DIR/$old"
