# What kwanto-list import refuses, each with exit status 1 and the list left
# byte for byte as it was: a conflict (a grade changed in the workbook and in
# the list since its export), a row that matches no student, a value that is
# no grade, the list open in the program (40x8 terminal), a 31st work; and
# with exit status 2 a file that cannot be read as a table and a command
# line that does not fit.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
PY=/usr/bin/python3
list() { (cd "$E2E_WORK" && "$KWANTO_LIST_BIN" "$@"); }

# list_file WORKS: the class WI 4A with three students and WORKS works, each
# graded 6.0 for all.
list_file() {
    local w titles="" weights="" dates="" grades=""
    for ((w = 1; w <= $1; w++)); do
        titles+=",Werk $w"
        weights+=",1"
        dates+=",12/09/23"
        grades+=",60"
    done
    printf '%s\r\n' SCHOOL: CURSUS: DOCENT: VAK:WI KLAS:4A_ "WERK:,,$titles" "WEGING:,,$weights" \
        "DATUM:12/09/23,,$dates" -------------------- "1021,Zoë Jansen,$grades" \
        "1023,Daan de Boer,$grades" "1024,Anna van der Berg,$grades" -------------------- \
        >"$E2E_WORK/KLWI4A_.SDF"
}

# refused WHAT EXPECTED-LINE ARG...: import refuses with status 1, says the
# line on standard error, and leaves the list and its folder as they were.
refused() {
    local what=$1 line=$2
    shift 2
    local before status=0
    before=$(ls -A "$E2E_WORK" | tr '\n' ' ')
    cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/before"
    list import "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 1 ] || fail "$what: import gave status $status: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    grep -qxF -- "$line" "$E2E_TMP/out" "$E2E_TMP/err" ||
        fail "$what: no line \"$line\" in: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    cmp -s "$E2E_TMP/before" "$E2E_WORK/KLWI4A_.SDF" || fail "$what: the list was changed"
    [ "$(ls -A "$E2E_WORK" | tr '\n' ' ')" = "$before" ] ||
        fail "$what: the folder was changed: $(ls -A "$E2E_WORK")"
}

list_file 2

# A row that matches no student, and a value that is no grade.
printf 'Naam,Cijfer\r\nZoë Jansen,7\r\nJan Onbekend,8\r\n' >"$E2E_WORK/onbekend.csv"
refused "an unmatched row" \
    "kwanto-list: onbekend.csv: line 3: no student of the list is named Jan Onbekend" \
    KLWI4A_.SDF onbekend.csv --work "Toets 3"
for value in 11 -1 ab; do
    printf 'Leerlingnummer;Naam;Cijfer\r\n1021;Zoë Jansen;7\r\n1023;Daan de Boer;%s\r\n' "$value" \
        >"$E2E_WORK/cijfer.csv"
    message="no grade from 1 to 10"
    [ "$value" = ab ] && message="no grade"
    refused "the value $value" "kwanto-list: cijfer.csv: line 3: $value is $message" \
        KLWI4A_.SDF cijfer.csv --work "Toets 3"
done
printf 'Naam;Punten\r\nZoë Jansen;41\r\n' >"$E2E_WORK/punten.csv"
refused "points above the most" \
    "kwanto-list: punten.csv: line 2: 41 is no number of points from 0 to 40" \
    KLWI4A_.SDF punten.csv --work "Toets 3" --points 40

# A conflict: the workbook's A of Zoë changed to 8.1, the list's to 9.0 since.
list export KLWI4A_.SDF -o cijfers.xlsx || fail "export to xlsx"
$PY -c 'import openpyxl, sys
b = openpyxl.load_workbook(sys.argv[1]); b.worksheets[0]["D5"] = 8.1; b.worksheets[0]["E6"] = 7
b.save(sys.argv[1])' "$E2E_WORK/cijfers.xlsx" || fail "openpyxl could not edit the export"
printf 'Naam,Cijfer\r\nZoë Jansen,9\r\n' >"$E2E_WORK/negen.csv"
list import KLWI4A_.SDF negen.csv --work A >/dev/null || fail "the list's own change"
refused "a conflict" \
    "conflict: Zoë Jansen  A  9.0 in the list, 8.1 in the spreadsheet, 6.0 at the export" \
    KLWI4A_.SDF cijfers.xlsx
grep -qxF "Daan de Boer  B  6.0 → 7.0" "$E2E_TMP/out" || fail "the conflict's other change: $(cat "$E2E_TMP/out")"
grep -qxF "kwanto-list: KLWI4A_.SDF: 1 value was changed in the spreadsheet and in the list since the export; nothing is changed (--force takes the spreadsheet's, --keep-list the list's)" \
    "$E2E_TMP/err" || fail "the conflict was told as: $(cat "$E2E_TMP/err")"
list import KLWI4A_.SDF cijfers.xlsx --force >/dev/null || fail "import --force"
tr -d '\r' <"$E2E_WORK/KLWI4A_.SDF" >"$E2E_TMP/list"
grep -qx '1021,Zoë Jansen,,81,60' "$E2E_TMP/list" ||
    fail "--force did not take the workbook's grade: $(cat "$E2E_WORK/KLWI4A_.SDF")"

# The list open in the program.
start_in_shell
open_list w i -- 4 a
since=$(holder_since "$E2E_WORK/KLWI4A_.SDF")
refused "the open list" \
    "kwanto-list: KLWI4A_.SDF: the list is open by $(id -un) since $(date -d "@$since" +%H:%M) on $(hostname); leave it there first. Nothing is changed" \
    KLWI4A_.SDF negen.csv --work "Toets 3"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop

# A 31st work: neither from a results file nor from a column of the export.
list_file 30
refused "a 31st work from a results file" \
    "kwanto-list: negen.csv: the list has 30 works; 1 more make 31, more than the 30 a list holds" \
    KLWI4A_.SDF negen.csv --work "Toets 31"
list export KLWI4A_.SDF --format csv-nl -o dertig.csv || fail "export of 30 works"
awk -F';' -v OFS=';' '{ sub(/\r$/, "") }
    $1 ~ /Werk$/ { $34 = "Toets 31;" $34 } $1 !~ /Werk$/ { $34 = ";" $34 }
    $1 == "1023" { sub(/^;/, "7;", $34) } { printf "%s\r\n", $0 }' \
    "$E2E_WORK/dertig.csv" >"$E2E_WORK/eenendertig.csv"
refused "a 31st work from the export" \
    "kwanto-list: eenendertig.csv: the list has 30 works; 1 more make 31, more than the 30 a list holds" \
    KLWI4A_.SDF eenendertig.csv

# Exit status 2, the list untouched: a file that is not there or is no table,
# a command line that does not fit the file.
list_file 2
cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/before"
printf '%%PDF-1.4\n%%\0\0\0\n' >"$E2E_WORK/toets.pdf"
list export KLWI4A_.SDF -o cijfers.xlsx || fail "export to xlsx"
for args in "nergens.csv --work T3" "toets.pdf --work T3" "cijfers.xlsx --work T3" \
    "negen.csv" "negen.csv --work T3 --points 40 --n-term x"; do
    status=0
    # shellcheck disable=SC2086
    list import KLWI4A_.SDF $args >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 2 ] || fail "import $args gave $status: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "import $args said: $(cat "$E2E_TMP/err")"
    cmp -s "$E2E_TMP/before" "$E2E_WORK/KLWI4A_.SDF" || fail "import $args changed the list"
done
grep -q 'save it as CSV' <(list import KLWI4A_.SDF toets.pdf --work T3 2>&1) ||
    fail "a PDF is not refused with the advice to save it as CSV"
# A workbook from standard input is read as one from a file.
list import KLWI4A_.SDF - <"$E2E_WORK/cijfers.xlsx" >"$E2E_TMP/out" 2>&1 ||
    fail "the workbook from standard input: $(cat "$E2E_TMP/out")"
[ "$(cat "$E2E_TMP/out")" = "KLWI4A_.SDF: nothing to change" ] ||
    fail "the workbook from standard input: $(cat "$E2E_TMP/out")"
