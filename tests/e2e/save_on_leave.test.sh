# A changed list is written back when it is left: a grade typed for the first
# student of work A is in the file afterwards, with the day of the save, and
# the list as it was is its .BAK; the
# stop question stands on a fresh frame without the modified mark.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLNE3B_.SDF
start_in_shell
open_ne3b
change_and_leave 7
expect_screen_file stop_question.txt
ne3b_saved_with 70 || fail "the grade was not written"
expect_only_in_work "a temporary file" KLNE3B_.SDF KLNE3B_.BAK
cmp -s "$E2E_WORK/KLNE3B_.BAK" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the .BAK is not the list as it was"
confirm_stop
expect_closing_screen_last
