# The PDF report through a real CUPS scheduler: kwanto-list report --print to
# a named queue and to the default destination (the PDF that the queue makes
# holds the names as written), nothing sent to a paused queue or to one that
# is not there (exit 1 with the reason); then the program with the printer
# setting cups-pdf:QUEUE, whose printer check treats the paused queue as any
# CUPS printer that is off line.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/cups_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN

cups_add_pdf_queue PDF
cd "$E2E_WORK"
sed 's/Noor Vos/Zoë Ruşen Vos/' "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" >KL_____.SDF

report() { # STATUS ARGUMENT...
    local want=$1 status=0
    shift
    "$K" report KL_____.SDF "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = "$want" ] || fail "report $* gave $status, not $want: $(cat "$E2E_TMP/err")"
}

report 0 --print PDF
cups_wait_completed PDF 1
cups_pdf_text 1 >"$E2E_TMP/job1.txt"
grep -q 'Zoë Ruşen Vos' "$E2E_TMP/job1.txt" || fail "the printed PDF lacks Zoë Ruşen Vos"
grep -q 'Anouk Bakker' "$E2E_TMP/job1.txt" || fail "the printed PDF lacks Anouk Bakker"

lpadmin -d PDF
report 0 -o both.pdf --print
cups_wait_completed PDF 2
[ -s both.pdf ] || fail "-o with --print wrote no file"

cupsdisable PDF
report 1 --print PDF
grep -q 'PDF is paused' "$E2E_TMP/err" || fail "a paused queue: $(cat "$E2E_TMP/err")"
report 1 --print NOPE
grep -q 'there is no printer NOPE' "$E2E_TMP/err" || fail "no such queue: $(cat "$E2E_TMP/err")"
[ "$(job_count)" -eq 2 ] || fail "$(job_count) jobs where two were sent"

# The program: the paused queue is off line; resumed, menu choice 4 gives
# the PDF through kwanto-list.
cd "$E2E_WORK"
start_printing_kwanto KWANTO_PRN=cups-pdf:PDF
open_list --
print_confirmed
expect_printer_messages "Printer off-line"
[ "$(job_count)" -eq 2 ] || fail "a job waits in the paused queue"
cupsenable PDF
send_keys Enter
wait_for "Maak een keuze"
cups_wait_completed PDF 3
cups_pdf_text 3 >"$E2E_TMP/job3.txt"
grep -q 'Zoë Ruşen Vos' "$E2E_TMP/job3.txt" || fail "the program's PDF lacks Zoë Ruşen Vos"
leave_program
