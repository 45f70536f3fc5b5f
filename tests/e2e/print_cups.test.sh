# The demo class printed through a real CUPS scheduler with the default
# printer: the report is one job on the default destination, a PDF queue
# first (its text read back from the PDF), then a queue that keeps the job's
# bytes. libcups is loaded by the first print, not at the start.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/cups_steps.sh"

cups_add_pdf_queue PDF
cups_add_capture_queue KOPIE
lpadmin -d PDF
expected_demo_report >"$E2E_TMP/expected.txt"

libcups_loaded() { grep -q 'libcups\.so' "/proc/$(kwanto_pid)/maps"; }

copy_fixture "$KWANTO_SOURCE_DIR/examples/KL_____.SDF"
start_printing_kwanto
wait_for "als leraren agenda"
! libcups_loaded || fail "libcups is loaded at the start"
open_list --
print_confirmed
wait_for "Maak een keuze"
cups_wait_completed PDF 1
expect_pdf_report 1 "$E2E_TMP/expected.txt"
libcups_loaded || fail "the print did not go through libcups"

# Another default destination: the next report follows it.
lpadmin -d KOPIE
print_confirmed
wait_for "Maak een keuze"
cups_wait_completed KOPIE 1
expect_report "$(cups_capture_file KOPIE)" "$E2E_TMP/expected.txt"
[ "$(job_count)" -eq 2 ] || fail "$(job_count) jobs for two reports"

# Each job is named after the list's file.
for job in 1 2; do
    grep -q -F "[Job $job] argv[3]=\"KL_____.SDF\"" "$CUPS_DIR/log/error_log" ||
        fail "job $job is not titled KL_____.SDF"
done
leave_program
