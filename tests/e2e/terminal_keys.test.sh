# The terminal's keys reach the program as the PC keys: typing, Backspace,
# Delete, Left and Right edit a field (a comma is not taken); Alt+M, Home, F7
# and Esc end it.
source "$E2E_DIR/harness.sh"

start_kwanto
wait_for "als leraren agenda"
send_keys Enter
wait_for "Geef het vak : ►__◄"
send_keys x y
wait_for "Geef het vak : ►xy◄"
send_keys BSpace
wait_for "Geef het vak : ►y ◄"
send_keys Right z Left DC
wait_for "Geef het vak : ►z ◄"
send_keys , n e
wait_for "Geef het vak : ►ne◄"
send_keys M-m
wait_for "Geef de klas : ►___◄"
send_keys Home
wait_for "FILE KLNE___.SDF niet gevonden"
send_keys Enter
wait_for "Geef het vak : ►NE◄"
send_keys F7
wait_for "Geef de klas : ►___◄"
send_keys 3 b Escape
wait_for "FILE KLNE3B_.SDF niet gevonden"
send_keys Escape
wait_exit 0
