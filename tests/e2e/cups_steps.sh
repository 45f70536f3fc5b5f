# Shared by the terminal tests that print through a private CUPS scheduler
# (sourced after harness.sh and print_common.sh). It starts the scheduler of
# tests/printing/cups_server.sh, with no queue yet, and stops it on every way
# out; where no scheduler can run here the case is skipped with one line.

source "$KWANTO_SOURCE_DIR/tests/printing/cups_server.sh"
cups_start
# The printer is the default: CUPS's default destination.
unset KWANTO_PRN KWANTO_PRN_STATUS KWANTO_PRN_CHARSET LPDEST PRINTER

# start_printing_kwanto [NAME=value ...]: the program with the scheduler and
# a home folder of its own (no lpoptions of the user's).
start_printing_kwanto() {
    start_kwanto "CUPS_SERVER=$CUPS_SERVER" "HOME=$E2E_TMP" "$@"
}

# The demo class's report as expected/demo_report.txt has it, today's date in
# it, every line ended by CR LF.
expected_demo_report() {
    sed "s|@TODAY@|$(today_text)|; s/\$/\r/" "$E2E_DIR/expected/demo_report.txt"
}

# The report as a CUPS job carries it: without the line end after the
# closing form feed, which would start a blank page.
as_cups_job() { perl -0777 -pe 's/\f[\r\n]+\z/\f/'; }

# The job's bytes in the capture file are the report as a CUPS job.
expect_cups_report() { # capture-file expected-file
    as_cups_job <"$2" >"$2.job"
    expect_report "$1" "$2.job"
}

# Text with its runs of blanks made one and without empty lines, CRs and form
# feeds: how a report compares with what pdftotext reads back from its PDF,
# which places the words but not every blank.
squeezed() {
    tr -d '\r\f' | sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'
}

# The report's text is in the PDF of the job, line for line.
expect_pdf_report() { # job expected-file
    local pdf
    pdf=$(cups_pdf_text "$1") || fail "no PDF of job $1"
    diff <(squeezed <"$2") <(squeezed <<<"$pdf") >&2 || fail "the PDF of job $1 is not the report"
}

# The number of jobs the scheduler has seen, in every state.
job_count() { lpstat -W all -o 2>/dev/null | wc -l; }
