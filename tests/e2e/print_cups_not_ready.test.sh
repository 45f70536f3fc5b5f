# A CUPS queue that cannot take the report now is a printer that is not
# ready: the printer check names the problem and asks for a new try, and no
# job waits unseen in a paused queue. Where the output is named otherwise
# than PRN (LPT1 in the settings), the check is skipped and a job that CUPS
# refuses is a failed print.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/cups_steps.sh"

cups_add_capture_queue KOPIE
lpadmin -d KOPIE
write_example_class
expected_example_report >"$E2E_TMP/expected.txt"
capture=$(cups_capture_file KOPIE)

# A paused queue: off line until it is resumed, then the retry prints.
cupsdisable KOPIE
start_printing_kwanto
open_list w i -- 4 a
print_confirmed
expect_printer_messages "Printer off-line"
send_keys Enter
expect_printer_messages "Printer off-line"
[ "$(job_count)" -eq 0 ] || fail "a job waits in the paused queue"
cupsenable KOPIE
send_keys Enter
wait_for "Maak een keuze"
cups_wait_completed KOPIE 1
expect_cups_report "$capture" "$E2E_TMP/expected.txt"

# A queue that rejects jobs: not ready either; Esc gives up.
cupsreject KOPIE
print_confirmed
expect_printer_messages "Fout in overdracht"
send_keys Escape
wait_for "Maak een keuze"
[ "$(job_count)" -eq 1 ] || fail "a job was sent to a queue that rejects jobs"

# The output named LPT1 in the settings: no check, and CUPS refuses the job.
mkdir -p "$E2E_WORK/C/SYSTEM"
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file --device LPT1 >/dev/null
send_keys 4
wait_for "Uitvoer naar LPT1"
send_keys j
wait_for "Printen mislukt, fout nr.  29"
send_keys Enter
wait_for "Maak een keuze"
# Paused and accepting again: the job is not made at all (not ready, 21).
cupsaccept KOPIE
cupsdisable KOPIE
print_confirmed
wait_for "Printen mislukt, fout nr.  21"
send_keys Enter
wait_for "Maak een keuze"
[ "$(job_count)" -eq 1 ] || fail "a job was made for a failed print"

# No scheduler at all: a printer that does not answer.
rm -f "$E2E_WORK/C/SYSTEM/PERMDATA.DAT"
cups_stop
print_confirmed
expect_printer_messages "Printer time-out" "Printer off-line"
send_keys Escape
wait_for "Maak een keuze"
leave_program
