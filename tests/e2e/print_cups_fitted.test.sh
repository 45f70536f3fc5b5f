# The report through CUPS on a page that fits it, read back from the PDF that
# a PDF queue makes: a class of 40 students and 30 works prints landscape
# with every line whole (each student on one line), as many pages as its
# lines fill at its page length and no blank page after them; a class of 3
# works stays portrait. The queue that keeps the job's bytes gets the report
# as a file gets it, but for the line end after the closing form feed.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/cups_steps.sh"

cups_add_pdf_queue PDF
cups_add_capture_queue KOPIE

# write_class FILE WORKS STUDENTS: a class with every grade filled.
write_class() {
    local file=$1 works=$2 students=$3 titles="" weights="" dates="" grades="" w s
    for ((w = 1; w <= works; w++)); do
        titles+=",Werk nummer $w"
        weights+=",1"
        dates+=",12/10/23"
        grades+=",$((50 + w % 40))"
    done
    {
        printf '%s\r\n' "SCHOOL:Lyceum Oost" "CURSUS:2023/24" "DOCENT:H. Leraar" "VAK:WI" "KLAS:4A_" \
            "WERK:,,$titles" "WEGING:,,$weights" "DATUM:14/11/23,,$dates" "--------------------"
        for ((s = 1; s <= students; s++)); do
            printf '%s\r\n' "$s,Leerling nummer $s Achternaam,$grades"
        done
        printf '%s\r\n' "--------------------"
    } >"$file"
}

# print_class QUEUE JOB: the list KLWI4A_.SDF printed to the queue as its
# default destination, until that job has completed.
print_class() {
    lpadmin -d "$1"
    start_printing_kwanto
    open_list w i -- 4 a
    print_confirmed
    wait_for "Maak een keuze"
    leave_program
    new_terminal
    cups_wait_completed "$1" "$2"
}

# The options the text filter got for job JOB.
job_options() { grep -F "[Job $1] argv[5]=" "$CUPS_DIR/log/error_log" | head -n 1; }

# The pages that the report's lines fill at 66 lines a page (the default
# settings), its closing form feed ending the last.
pages_of() { # capture-file
    local lines
    lines=$(tr -d -c '\n' <"$1" | wc -c)
    echo $(((lines + 65) / 66))
}

for shape in "30 40 landscape 4" "3 12 portrait 3"; do
    read -r works students orientation code <<<"$shape"
    write_class "$E2E_WORK/KLWI4A_.SDF" "$works" "$students"
    jobs_before=$(lpstat -W completed -o 2>/dev/null | wc -l)
    pdf_job=$((jobs_before + 1))
    print_class PDF "$((jobs_before / 2 + 1))"
    print_class KOPIE "$((jobs_before / 2 + 1))"
    capture=$(cups_capture_file KOPIE)

    # The job's bytes: the report, but for the line end after its form feed.
    [ "$(tail -c 1 "$capture" | od -An -c | tr -d ' ')" = '\f' ] ||
        fail "$works works: the job does not end with its form feed"
    widest=$(tr -d '\r\f' <"$capture" | awk '{ if (length($0) > w) w = length($0) } END { print w }')
    job_options "$pdf_job" | grep -q -F "orientation-requested=$code" ||
        fail "$works works (lines of $widest): not $orientation: $(job_options "$pdf_job")"

    pdf=$(cups_pdf_file "$pdf_job") || fail "no PDF of job $pdf_job"
    echo "$works works: lines of $widest, $(pages_of "$capture") pages; $(job_options "$pdf_job" | grep -o "cpi=.*")" >&2
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    [ "$pages" = "$(pages_of "$capture")" ] ||
        fail "$works works: $pages pages, not $(pages_of "$capture")"
    [ -n "$(pdftotext -layout -f "$pages" -l "$pages" "$pdf" - | tr -d '[:space:]')" ] ||
        fail "$works works: the last of the $pages pages is blank"
    # No line wrapped: the PDF's lines are the report's, and each student is
    # one line: label, name (cut as the report cuts it), every grade, the
    # average and the whole grade.
    expect_pdf_report "$pdf_job" "$capture"
    text=$(pdftotext -layout "$pdf" -)
    for ((s = 1; s <= students; s++)); do
        grep -q -E "^ *$s +Leerling nummer $s [A-Za-z]*( +[0-9]+){$works} +[0-9]+\.[0-9]{2} +[0-9]+ *\$" <<<"$text" ||
            fail "$works works: student $s is not one line of the PDF: $(grep -F "nummer $s " <<<"$text")"
    done
done

# With a left margin of 50 the widest line of 30 works (271 characters) is
# too wide for 5 point type even in landscape: the report is printed in that
# type with its long lines wrapped, and the line after the end says so.
write_class "$E2E_WORK/KLWI4A_.SDF" 30 40
mkdir -p "$E2E_WORK/C/SYSTEM"
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port parallel --left 50 >/dev/null
lpadmin -d KOPIE
done_before=$(lpstat -W completed -o KOPIE 2>/dev/null | wc -l)
start_in_shell "CUPS_SERVER=$CUPS_SERVER" "HOME=$E2E_TMP" "KWANTO_DRIVE_C=$E2E_WORK/C"
open_list w i -- 4 a
print_confirmed
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT="
cups_wait_completed KOPIE "$((done_before + 1))"
tmx capture-pane -p -J -S -100 -t "$E2E_SESSION" | grep -q -F "The report was too wide" ||
    fail "no line after the end about the smallest type: $(pane_history)"
job=$(lpstat -W completed -o KOPIE | sed 's/^KOPIE-\([0-9]*\).*/\1/' | sort -n | tail -n 1)
job_options "$job" | grep -q -F "cpi=24.00" || fail "not at 24 characters an inch: $(job_options "$job")"
job_options "$job" | grep -q -F "orientation-requested=4" || fail "not landscape: $(job_options "$job")"
