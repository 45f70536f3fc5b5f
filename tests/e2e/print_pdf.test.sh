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
