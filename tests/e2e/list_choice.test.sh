# The list choice: the typed subject and class name the file; a missing file
# shows its name, Enter offers the same choice again, Esc ends the program.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

start_in_shell
wait_for "als leraren agenda"
send_keys Enter
expect_screen_file list_choice.txt
send_keys n e Enter
wait_for "Geef de klas : "
send_keys 3 b Enter
wait_for "FILE KLNE3B_.SDF niet gevonden"
expect_ne3b_load_error "FILE KLNE3B_.SDF niet gevonden"
send_keys Enter
wait_for "Geef het vak : ►NE◄"
send_keys Enter
wait_for "Geef de klas : ►3B_◄"
send_keys Enter
wait_for "FILE KLNE3B_.SDF niet gevonden"
send_keys Escape
wait_for_output "EXIT=0"
