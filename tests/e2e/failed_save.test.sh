# A changed list that cannot be written (here every write of the program fails
# as on a full disk): the error number is told, the stop question follows on
# a frame that still shows the change, the old file is as it was and nothing
# is left beside it; the program ends with status 4, as the rescue file
# meets the same limit and the changes are kept nowhere.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLNE3B_.SDF
real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/no-room
printf '#!/bin/sh\ntrap "" XFSZ\nulimit -f 0\nexec "%s" "$@"\n' "$real_bin" >"$KWANTO_BIN"
chmod +x "$KWANTO_BIN"

start_in_shell
open_ne3b
change_and_leave 7
expect_screen_file save_failed_39.txt
send_keys Enter
expect_screen_file stop_question_changed.txt
expect_ne3b_unchanged
expect_only_in_work "after the failed save" KLNE3B_.SDF
confirm_stop_failing "FOUTMELDING : 39" 4
