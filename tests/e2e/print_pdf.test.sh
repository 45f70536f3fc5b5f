# Menu choice 4 with the printer setting pdf:FILE: the program hands the list
# to kwanto-list report and waits for it; the PDF holds every student of the
# demo class and of a UTF-8 list as written; the program never maps cairo or
# pango; a PDF over the list itself is refused as a report there is
# ("Fout nr.   5"), and the list is still saved on leaving.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
for tool in pdftotext pdfinfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

cp "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" "$E2E_WORK/"
start_kwanto KWANTO_PRN="pdf:$E2E_WORK/rapport.pdf"
open_list --
print_confirmed
wait_for "Maak een keuze"
[ -s "$E2E_WORK/rapport.pdf" ] || fail "no PDF was written"
! grep -Eq 'libcairo|libpango' "/proc/$(kwanto_pid)/maps" || fail "the program mapped cairo or pango"
pdfinfo "$E2E_WORK/rapport.pdf" >"$E2E_TMP/info"
grep -q 'A4' "$E2E_TMP/info" || fail "the PDF is not A4"
pdftotext -layout "$E2E_WORK/rapport.pdf" "$E2E_TMP/rapport.txt"
grep -q 'Cijferlijst' "$E2E_TMP/rapport.txt" || fail "the PDF has no report"
sed -n '/^---/,/^---/p' "$E2E_WORK/KL_____.SDF" | sed '1d;$d' | cut -d, -f2 | tr -d '\r' |
    sed 's/ *$//' >"$E2E_TMP/names"
[ -s "$E2E_TMP/names" ] || fail "no names in the demo list"
while read -r name; do
    grep -qF "$name" "$E2E_TMP/rapport.txt" || fail "the PDF lacks $name"
done <"$E2E_TMP/names"

# A UTF-8 list: the names as its file holds them (the screen shows Rusen).
leave_program
new_terminal
sed 's/Noor Vos/Zoë Ruşen Vos/' "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" >"$E2E_WORK/KL_____.SDF"
rm -f "$E2E_WORK/rapport.pdf"
start_kwanto KWANTO_PRN="pdf:$E2E_WORK/rapport.pdf"
open_list --
print_confirmed
wait_for "Maak een keuze"
pdftotext "$E2E_WORK/rapport.pdf" "$E2E_TMP/utf8.txt"
grep -q 'Zoë Ruşen Vos' "$E2E_TMP/utf8.txt" || fail "the PDF lacks Zoë Ruşen Vos"
leave_program

# A PDF that would go over the list is refused, nothing is written.
new_terminal
cp "$E2E_WORK/KL_____.SDF" "$E2E_TMP/list-before"
start_kwanto KWANTO_PRN="pdf:$E2E_WORK/KL_____.SDF"
open_list --
print_confirmed
wait_for "Fout nr.   5"
cmp -s "$E2E_WORK/KL_____.SDF" "$E2E_TMP/list-before" || fail "the PDF went over the list"

# A stop while the PDF is being made: kwanto-list is held (SIGSTOP) while the
# program waits for it; SIGTERM ends the program at once all the same, the
# PDF maker is killed, and the changed list is saved.
new_terminal
source "$E2E_DIR/list_steps.sh"
copy_fixture KLNE3B_.SDF
start_kwanto KWANTO_PRN="pdf:$E2E_WORK/stop.pdf"
open_ne3b
grade_first_student 6
send_keys Escape
wait_for "Maak een keuze"
# The maker is caught in the middle of its work; where it was done before it
# could be, the print is tried again.
maker=
for try in $(seq 1 20); do
    send_keys 4
    wait_for "Is dat accoord ?"
    send_keys j
    for poll in $(seq 1 200); do
        maker=$(pgrep -P "$(kwanto_pid)" || true)
        [ -z "$maker" ] || break
        sleep 0.005
    done
    if [ -n "$maker" ] && kill -STOP "$maker" 2>/dev/null; then
        break
    fi
    maker=
    wait_for "Maak een keuze"
done
[ -n "$maker" ] || fail "the PDF maker was never caught at work"
kill -TERM "$(kwanto_pid)"
E2E_TIMEOUT=5 wait_killed 15
_e2e_poll ne3b_saved_with 60 || fail "the change was not saved on the stop during the PDF"
for poll in $(seq 1 100); do
    [ -e "/proc/$maker" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$maker/status" 2>/dev/null || break
    sleep 0.05
done
[ ! -e "/proc/$maker" ] || grep -q '^State:[[:space:]]*Z' "/proc/$maker/status" ||
    fail "the PDF maker still runs after the program's stop"
