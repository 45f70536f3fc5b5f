# Without printer settings the report goes to PRN with the default layout;
# here PRN is a file, then a command. The printer's status, a command that
# fails and an output that cannot be opened are each shown and come back to
# the menu.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

write_example_class
expected_example_report >"$E2E_TMP/expected.txt"

# PRN mapped to a file.
start_kwanto KWANTO_PRN="$E2E_WORK/prn.txt"
open_list w i -- 4 a
send_keys 4
wait_for "niet gevonden ....."
expect_print_question ' C:\SYSTEM\PERMDATA.DAT' " niet gevonden ....." "Uitvoer naar PRN"
send_keys j
wait_for "Maak een keuze"
expect_report "$E2E_WORK/prn.txt" "$E2E_TMP/expected.txt"
leave_program
new_terminal

# PRN mapped to a command; a printer that reports no paper first.
start_kwanto "KWANTO_PRN=|cat > '$E2E_WORK/piped.txt'" KWANTO_PRN_STATUS=0x30
open_list w i -- 4 a
print_confirmed
expect_printer_messages "Geen papier/Geen printer"
send_keys Enter
wait_for "Geen papier/Geen printer"
send_keys Escape
wait_for "Maak een keuze"
[ ! -e "$E2E_WORK/piped.txt" ] || fail "printed although the printer was not ready"
leave_program
new_terminal

start_kwanto "KWANTO_PRN=|cat > '$E2E_WORK/piped.txt'"
open_list w i -- 4 a
print_confirmed
wait_for "Maak een keuze"
expect_report "$E2E_WORK/piped.txt" "$E2E_TMP/expected.txt"

# A print command that fails is told, and a key goes back to the menu.
leave_program
new_terminal
start_kwanto "KWANTO_PRN=|false"
open_list w i -- 4 a
print_confirmed
wait_for "Printen mislukt, fout nr.  29"
send_keys Enter
wait_for "Maak een keuze"

# An output that cannot be opened: its error number, and a "5" pressed there
# leaves the menu.
mkdir -p "$E2E_WORK/C/SYSTEM"
write_settings 'C:\GEEN\MAP.TXT' # kwanto-printer refuses it
print_confirmed
wait_for "Fout nr.   3"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for "EINDE KWANTO"
