# kwanto-list report: the PDF of a 3-work, a 30-work and a 40-student list, in
# UTF-8 and code page 437, read back with poppler's tools (check_report_pdf.py:
# every name, average and count, page size and count, a rendered page); the
# output never over a list, its .BAK or the settings; the list from standard
# input; the wrong command lines.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"

for tool in pdftotext pdfinfo pdftoppm; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; exit 77; }
done

# report_case WORKS STUDENTS CHARSET PAPER ORIENTATION PAGES [OPTION...]
report_case() {
    local works=$1 students=$2 charset=$3 paper=$4 orientation=$5 pages=$6
    shift 6
    rm -f KL*.SDF KL*.BAK
    python3 "$E2E_DIR/make_list.py" "$works" "$students" "$charset" KLNE3B_.SDF
    "$K" report KLNE3B_.SDF -o report.pdf "$@" 2>"$E2E_TMP/err" ||
        fail "report of $works works, $students students ($charset) failed: $(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/err" ] || fail "report said: $(cat "$E2E_TMP/err")"
    "$K" export KLNE3B_.SDF -o export.csv
    python3 "$E2E_DIR/check_report_pdf.py" report.pdf export.csv "$paper" "$orientation" "$pages" ||
        fail "the PDF of $works works, $students students ($charset) is not right"
    pdftotext -layout report.pdf report.txt
}

# Three works: one portrait page; the names as written, in both sets.
report_case 3 6 utf-8 A4 portrait 1
grep -q 'Ruşen Yılmaz' report.txt || fail "Ruşen Yılmaz is not in the PDF"
grep -q 'Łukasz Nowak' report.txt || fail "Łukasz Nowak is not in the PDF"
grep -q 'School: Lyceum Oost' report.txt || fail "no header texts"
grep -q 'Klasgemiddelde over alle leerlingen (5): ' report.txt || fail "no class average"
# The dates as dd-mm-yyyy (dd-mm in the table's head), not as the list's
# 01/01/24.
grep -q -E 'Datum +01-01 +02-02 +03-03' report.txt || fail "the head's dates: $(grep Datum report.txt)"
grep -q -E 'weging 1 +01-01-2024' report.txt || fail "the legend's date: $(grep 'weging 1' report.txt)"
! grep -q -E '[0-9]/[0-9]{2}/[0-9]{2}' report.txt || fail "a date as dd/mm/yy: $(grep -E '[0-9]/[0-9]{2}/' report.txt)"
grep -q -E 'Vak: Nederlands +Klas: 3B' report.txt || fail "no subject name: $(grep 'Vak:' report.txt)"

# Eight works of twenty students: the charts fill the first page rather than
# leave their second row for a page of its own, and every bar has its grade
# below it, 10 too: in the text layer as wide as two digits, where a "10" cut
# to "…" would be one glyph wide.
report_case 8 20 utf-8 A4 portrait 1
pdftotext -bbox report.pdf bbox.html
python3 - bbox.html <<'PY' || fail "the grade labels of the charts are not all whole"
import re, sys
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                   open(sys.argv[1]).read())
# The grades below the bars are the only words in the charts' small type
# (less than 11 pt high) that are 9 and 10.
rows = {}
for x0, y0, x1, y1, w in words:
    if float(y1) - float(y0) < 11:
        rows.setdefault(round(float(y0)), []).append((float(x0), float(x1) - float(x0), w))
pairs = 0
for y, ws in rows.items():
    ws.sort()
    for (xa, wa, a), (xb, wb, b) in zip(ws, ws[1:]):
        if a == "9" and b == "10":
            pairs += 1
            if wb < 1.9 * wa:
                print(f"a 10 of {wb:.1f} pt beside a 9 of {wa:.1f} pt at y {y}")
                sys.exit(1)
if pairs != 8:
    print(f"{pairs} charts with their grades 9 and 10 below, not 8")
    sys.exit(1)
PY
report_case 3 6 cp437 Letter portrait 1 --paper letter
grep -q 'Noël Jansen' report.txt && grep -q 'Jürgen Maas' report.txt ||
    fail "the code page 437 names are not in the PDF"

# Thirty works: landscape, in blocks that each repeat the names.
report_case 30 6 utf-8 A4 landscape -
[ "$(grep -c 'Zoë de Vries' report.txt)" -ge 2 ] || fail "the names are not repeated in each block"
report_case 30 6 cp437 A4 landscape -

# Forty students: the class goes on over the page, the head of the table
# repeated there.
report_case 3 40 cp437 A4 portrait -
report_case 12 40 utf-8 A4 landscape -
pdftotext -layout -f 2 -l 2 report.pdf page2.txt
grep -q '(vervolg)' page2.txt && grep -q 'Naam' page2.txt && grep -q 'Leerling 40' page2.txt ||
    fail "page 2 does not go on with the table's head: $(head -5 page2.txt)"

# The list from standard input, as kwanto hands it over, under its name.
mkdir "$E2E_TMP/tmp"
TMPDIR=$E2E_TMP/tmp "$K" report - --name KLNE3B_.SDF -o stdin.pdf <KLNE3B_.SDF || fail "report - failed"
pdftotext stdin.pdf stdin.txt
grep -q 'Cijferlijst NE 3B' stdin.txt || fail "the list from standard input"
cmp -s <(pdftotext report.pdf - | grep -v Afgedrukt) <(pdftotext stdin.pdf - | grep -v Afgedrukt) ||
    fail "the list from standard input gives another report"
[ -z "$(ls -A "$E2E_TMP/tmp")" ] || fail "report - left files in the temporary folder"
# What is no list on standard input is refused as the file would be.
printf 'SCHOOL:x\r\n' >broken.sdf
status=0
"$K" report - -o broken.pdf <broken.sdf 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] && grep -q 'standard input: kwanto refuses the list' "$E2E_TMP/err" ||
    fail "a broken list on standard input gave $status: $(cat "$E2E_TMP/err")"
[ ! -e broken.pdf ] || fail "a PDF of a broken list"

# Never over a list, its .BAK or the settings, whatever name or link.
cp KLNE3B_.SDF keep.sdf
cp KLNE3B_.SDF KLNE3B_.BAK
mkdir -p C/SYSTEM
printf 'settings' >C/SYSTEM/PERMDATA.DAT
ln -s KLNE3B_.SDF link.pdf
for out in KLNE3B_.SDF klne3b_.sdf KLNE3B_.BAK C/SYSTEM/PERMDATA.DAT link.pdf; do
    status=0
    "$K" report KLNE3B_.SDF -o "$out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 1 ] || fail "report -o $out gave $status, not 1"
    grep -q 'nothing is written' "$E2E_TMP/err" || fail "report -o $out said: $(cat "$E2E_TMP/err")"
done
cmp -s KLNE3B_.SDF keep.sdf && cmp -s KLNE3B_.BAK keep.sdf || fail "a list was changed"
[ "$(cat C/SYSTEM/PERMDATA.DAT)" = settings ] || fail "the settings were changed"

# Wrong command lines: exit 2 and one line.
wrong() {
    local status=0
    "$K" "$@" >/dev/null 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 2 ] || fail "kwanto-list $* gave $status, not 2"
    [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "kwanto-list $* said: $(cat "$E2E_TMP/err")"
}
wrong report KLNE3B_.SDF
wrong report KLNE3B_.SDF -o x.pdf --paper a5
wrong report -o x.pdf
wrong report KLNE3B_.SDF --name KLNE3B_.SDF -o x.pdf
wrong report - --name notalist -o x.pdf
wrong report nosuch/KLXX1A_.SDF -o x.pdf
"$K" report --help >help.txt
grep -q -- '--print \[QUEUE\]' help.txt || fail "report --help"
exit 0
