# The start banner fills the 40x8 terminal, and a key goes on from it.
source "$E2E_DIR/harness.sh"

start_kwanto
wait_for "als leraren agenda"
expect_screen_file banner.txt
expect_cursor 36 7 # just after the prompt on the message line
send_keys Enter
# What follows the banner is the list choice, or the end when there is none.
_banner_left() { _e2e_pane_dead || _e2e_screen_has "Kiezen cijferlijst:"; }
_e2e_poll _banner_left || fail "the banner did not go on after a key"
if _e2e_pane_dead; then wait_exit 0; fi
