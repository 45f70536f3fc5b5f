# The start banner fills the 40x8 terminal, and a key goes on from it.
source "$E2E_DIR/harness.sh"

start_kwanto
wait_for "als leraren agenda"
expect_screen_file banner.txt
expect_cursor 36 7 # just after the prompt on the message line
send_keys Enter
wait_for "Kiezen cijferlijst:"
expect_alive
