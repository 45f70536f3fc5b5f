# The demo class printed through a real CUPS scheduler with the default
# printer: the report is one job on the default destination, a PDF queue
# first (its text read back from the PDF), then a queue that keeps the job's
# bytes; then the same for the class as a UTF-8 list with accented names.
# libcups is never loaded into the program: a child of its own talks to the
# scheduler.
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
! libcups_loaded || fail "libcups is loaded into the program after the print"

# Another default destination: the next report follows it.
lpadmin -d KOPIE
print_confirmed
wait_for "Maak een keuze"
cups_wait_completed KOPIE 1
expect_cups_report "$(cups_capture_file KOPIE)" "$E2E_TMP/expected.txt"
[ "$(job_count)" -eq 2 ] || fail "$(job_count) jobs for two reports"

leave_program

# The demo class as a UTF-8 list, with a student Zoë and a work
# "Proefwerk één": the job is UTF-8, each line as wide in characters as
# before, and the PDF shows the names as they are.
new_terminal
sed 's/Noor Vos/Zoë Vos/; s/Proefwerk H1/Proefwerk één/' \
    "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" >"$E2E_WORK/KL_____.SDF"
sed 's/Noor Vos /Zoë Vos  /; s/Proefwerk H1 /Proefwerk één/' "$E2E_TMP/expected.txt" \
    >"$E2E_TMP/expected-utf8.txt"
grep -q 'Zoë Vos  ' "$E2E_TMP/expected-utf8.txt" && grep -q 'Proefwerk één  ' "$E2E_TMP/expected-utf8.txt" ||
    fail "the expected UTF-8 report was not made"
lpadmin -d PDF
start_printing_kwanto
open_list --
print_confirmed
wait_for "Maak een keuze"
cups_wait_completed PDF 2
expect_pdf_report 3 "$E2E_TMP/expected-utf8.txt"
cups_pdf_text 3 | grep -q 'Zoë Vos' || fail "the PDF does not show Zoë"
cups_pdf_text 3 | grep -q 'Proefwerk één' || fail "the PDF does not show Proefwerk één"
lpadmin -d KOPIE
print_confirmed
wait_for "Maak een keuze"
cups_wait_completed KOPIE 2
expect_cups_report "$(cups_capture_file KOPIE)" "$E2E_TMP/expected-utf8.txt"
leave_program

# Each job is named after the list's file.
for job in 1 2 3 4; do
    grep -q -F "[Job $job] argv[3]=\"KL_____.SDF\"" "$CUPS_DIR/log/error_log" ||
        fail "job $job is not titled KL_____.SDF"
done
