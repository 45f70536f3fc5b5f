# kwanto-list overview for the mentor of 3B: the lists of a class folder made
# with kwanto-list new from one roster (and one from a roster of names
# alone, in another order, lacking a student), grades typed in the program
# and imported from results files. The overview's averages are show's, list
# by list; students are matched by number and by name; the missing student
# and the x-student; the norm from the settings file and from the options,
# passing and failing on each rule; three periods with weights against
# year grades computed by hand; the workbook read back with openpyxl and
# LibreOffice, the PDF with pdftotext; a list held by the program read as
# last saved; a list that kwanto refuses left out with exit status 1; the
# output guard and the output's permissions.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"
export COLUMNS=1000 XDG_CONFIG_HOME=$E2E_TMP/config XDG_CONFIG_DIRS=$E2E_TMP/none
for tool in pdftotext pdfinfo soffice; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/need-packages.sh test)"
done

# The school's roster: 3B with a student who left (x), and a student of 3C.
printf 'Leerlingnummer,Naam,Klas\n1021,Zoë Jansen,3B\n1022,Daan de Boer,3B\n1023,Anna van der Berg,3B\nx1024,Piet Puk,3B\n1031,Eva Smit,3C\n' >roster.csv
for subject in ne wi en; do
    "$K" new "$subject" 3b roster.csv 2>/dev/null >/dev/null || fail "new $subject 3b failed"
done
# Aardrijkskunde from a roster of names only, surname first, Zoe without
# her accent and without Anna: numbered 1, 2, 3 in its own order.
printf 'Achternaam,Roepnaam,Tussenvoegsel\nPuk,Piet,\nBoer,Daan,de\nJansen,Zoe,\n' >ak.csv
"$K" new ak 3b ak.csv >/dev/null 2>&1 || fail "new ak 3b failed"
"$K" new ne 3c roster.csv >/dev/null 2>&1 || fail "new ne 3c failed"

# import LIST WORK WEIGHT NAME=GRADE...: a results file by name.
import_grades() {
    local list=$1 work=$2 weight=$3
    shift 3
    { echo "Naam,Cijfer"; for pair in "$@"; do echo "${pair%%=*},${pair#*=}"; done; } >"$E2E_TMP/r.csv"
    "$K" import "$list" "$E2E_TMP/r.csv" --work "$work" --weight "$weight" >/dev/null 2>"$E2E_TMP/err" ||
        fail "import into $list failed: $(cat "$E2E_TMP/err")"
}
import_grades KLWI3B_.SDF T1 1 "Zoë Jansen=6.2" "Daan de Boer=3.4" "Anna van der Berg=9" "Piet Puk=5"
import_grades KLWI3B_.SDF T2 2 "Zoë Jansen=7" "Daan de Boer=4.5" "Anna van der Berg=8.5"
import_grades KLEN3B_.SDF T1 1 "Zoë Jansen=5" "Daan de Boer=5.4" "Anna van der Berg=7.7"
import_grades KLAK3B_.SDF T1 1 "Piet Puk=7" "Daan de Boer=6.3" "Zoe Jansen=8"
import_grades KLNE3C_.SDF T1 1 "Eva Smit=6.6"

# NE is graded in the program: a work of weight 2, a grade per student.
start_in_shell
open_list n e -- 3 b
new_work "Proefwerk" 2
wait_for "Zoë Jansen"
for g in 75 48 66 ""; do
    if [ -n "$g" ]; then send_keys -l "$g"; fi
    send_keys Enter
done
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop
grep -q '^1022,Daan de Boer,,48' KLNE3B_.SDF || fail "the typed grades are not in the list: $(cat KLNE3B_.SDF)"

# The overview of the folder, as CSV: the averages are show's, list by list.
"$K" overview . -o all.csv 2>"$E2E_TMP/err" || fail "overview -o all.csv: $(cat "$E2E_TMP/err")"
for s in NE WI EN AK; do LC_ALL=C "$K" show KL${s}3B_.SDF >"$E2E_TMP/show-$s.txt"; done
result=$(/usr/bin/python3 "$E2E_DIR/compare_overview.py" all.csv 3B \
    Nederlands="$E2E_TMP/show-NE.txt" Wiskunde="$E2E_TMP/show-WI.txt" \
    Engels="$E2E_TMP/show-EN.txt" Aardrijkskunde="$E2E_TMP/show-AK.txt") ||
    fail "the overview differs from show: $result"
# Anna is not in the AK list: told once, with that list. The lists of one
# roster are matched by number, AK by name: four students in 3B, one in 3C.
[ "$(cat "$E2E_TMP/err")" = "kwanto-list: Anna van der Berg (1023) of class 3B is not in KLAK3B_.SDF" ] ||
    fail "the missing student was told as: $(cat "$E2E_TMP/err")"
expected=$(printf '%s\r\n' 'Klas 3B' \
    ',,Aardrijkskunde,,Engels,,Nederlands,,Wiskunde,,,,' \
    'Nr,Naam,Gem.,Afr.,Gem.,Afr.,Gem.,Afr.,Gem.,Afr.,Onv.,Tekort,Gem.' \
    '1021,Zoë Jansen,8.00,8,5.00,5,7.50,8,6.73,7,1,1,6.81' \
    '1022,Daan de Boer,6.30,6,5.40,5,4.80,5,4.13,4,3,4,5.16' \
    '1023,Anna van der Berg,,,7.70,8,6.60,7,8.67,9,0,0,7.66' \
    'x1024,Piet Puk,7.00,7,x,x,x,x,x,x,0,0,7.00' '' \
    'Klas 3C' ',,Nederlands,,,,' 'Nr,Naam,Gem.,Afr.,Onv.,Tekort,Gem.' \
    '1031,Eva Smit,6.60,7,0,0,6.60' '')
[ "$(cat all.csv)" = "$expected" ] || fail "the overview CSV: $(cat -A all.csv)"

# On the terminal, in a table per class as show draws it (ASCII in C).
LC_ALL=C "$K" overview KLNE3B_.SDF KLWI3B_.SDF >"$E2E_TMP/table.txt" 2>"$E2E_TMP/err" ||
    fail "overview on the terminal: $(cat "$E2E_TMP/err")"
grep -qF '| 1022  | Daan de Boer      |      4.80* |   5* |    4.13* |   4* |    2 |      3 | 4.47* |' "$E2E_TMP/table.txt" ||
    fail "the terminal table: $(cat "$E2E_TMP/table.txt")"

# In a Dutch locale: decimal commas and the messages in Dutch, the table
# drawn with box-drawing characters; the subjects in the order of the lists
# given.
source "$KWANTO_SOURCE_DIR/tests/i18n/dutch_locale.sh"
(
    dutch_locale "$E2E_TMP/locale" || fail "no Dutch locale can be made"
    # glibc keeps what newlocale splits of LOCPATH (tests/i18n/lsan.supp).
    export LSAN_OPTIONS=suppressions=$KWANTO_SOURCE_DIR/tests/i18n/lsan.supp
    LC_ALL=$DUTCH_LOCALE LANGUAGE=nl "$K" overview KLNE3B_.SDF KLWI3B_.SDF KLAK3B_.SDF \
        --norm-max-shortfall 2 >"$E2E_TMP/nl.txt" 2>"$E2E_TMP/nl.err" ||
        fail "overview in Dutch: $(cat "$E2E_TMP/nl.err")"
)
grep -qF '│ 1022  │ Daan de Boer      │      4,80* │   5* │    4,13* │   4* │           6,30 │    6 │    2 │      3 │ 5,08* │ 3 tekortpunten, ten hoogste 2 │' "$E2E_TMP/nl.txt" ||
    fail "the Dutch table: $(cat "$E2E_TMP/nl.txt")"
grep -qxF "kwanto-list: Anna van der Berg (1023) van klas 3B staat niet in KLAK3B_.SDF" "$E2E_TMP/nl.err" ||
    fail "the Dutch message: $(cat "$E2E_TMP/nl.err")"

# The norm from the settings file, and each rule from an option.
mkdir -p "$XDG_CONFIG_HOME/kwanto"
printf 'norm_max_shortfall = 3\nnorm_min_average = 5,5\nnorm_core = NE EN WI\nnorm_core_max_shortfall = 2\n' \
    >"$XDG_CONFIG_HOME/kwanto/kwanto.conf"
verdict() { # name [option...]: the student's verdict in the overview's CSV
    local name=$1
    shift
    "$K" overview . -o norm.csv "$@" 2>/dev/null
    /usr/bin/python3 -c 'import csv, sys
for row in csv.reader(open(sys.argv[1], encoding="utf-8", newline="")):
    if len(row) > 1 and row[1] == sys.argv[2]:
        print(row[-1])
        break' norm.csv "$name"
}
[ "$(verdict 'Zoë Jansen')" = voldoet ] || fail "Zoë and the file's norm: $(verdict 'Zoë Jansen')"
[ "$(verdict 'Daan de Boer')" = "4 tekortpunten, ten hoogste 3; gemiddelde 5.16, ten minste 5.50; 4 tekortpunten in NE EN WI, ten hoogste 2" ] ||
    fail "Daan and the file's norm: $(verdict 'Daan de Boer')"
grep -q '^Norm: ten hoogste 3 tekortpunten; gemiddelde ten minste 5.50; NE EN WI ten hoogste 2 tekortpunten' norm.csv ||
    fail "the norm is not in the CSV: $(cat norm.csv)"
[ "$(verdict 'Daan de Boer' --norm-max-shortfall 4 --norm-min-average 5 --norm-core-max-shortfall 4)" = voldoet ] ||
    fail "Daan with options: $(verdict 'Daan de Boer' --norm-max-shortfall 4 --norm-min-average 5 --norm-core-max-shortfall 4)"
[ "$(verdict 'Daan de Boer' --norm-min-average 5 --norm-core-max-shortfall 4)" = "4 tekortpunten, ten hoogste 3" ] ||
    fail "Daan, the shortfall rule alone"
[ "$(verdict 'Daan de Boer' --norm-max-shortfall 4 --norm-core-max-shortfall 4)" = "gemiddelde 5.16, ten minste 5.50" ] ||
    fail "Daan, the mean alone"
[ "$(verdict 'Daan de Boer' --norm-max-shortfall 4 --norm-min-average 5)" = "4 tekortpunten in NE EN WI, ten hoogste 2" ] ||
    fail "Daan, the core alone"
[ "$(verdict 'Zoë Jansen' --norm-core EN --norm-core-max-shortfall 0)" = "1 tekortpunt in EN, ten hoogste 0" ] ||
    fail "Zoë, EN as the core"
rm "$XDG_CONFIG_HOME/kwanto/kwanto.conf"
"$K" overview . -o plain.csv 2>/dev/null
! grep -q Norm plain.csv || fail "a verdict without a norm: $(cat plain.csv)"
printf 'norm_core = NE\n' >"$XDG_CONFIG_HOME/kwanto/kwanto.conf"
status=0
"$K" overview . 2>"$E2E_TMP/err" >/dev/null || status=$?
[ "$status" = 2 ] && grep -q "norm_core_max_shortfall" "$E2E_TMP/err" ||
    fail "core subjects without their points gave $status: $(cat "$E2E_TMP/err")"
rm "$XDG_CONFIG_HOME/kwanto/kwanto.conf"

# Three periods of NE and WI; P3 counts twice. The year grades by hand.
mkdir p1 p2 p3
for p in p1 p2 p3; do
    for s in ne wi; do "$K" new $s 3b roster.csv --dir $p >/dev/null 2>&1; done
done
import_grades p1/KLNE3B_.SDF Toets 1 "Zoë Jansen=6" "Daan de Boer=5"
import_grades p2/KLNE3B_.SDF Toets 1 "Zoë Jansen=7" "Daan de Boer=5.5"
import_grades p3/KLNE3B_.SDF Toets 1 "Zoë Jansen=8" "Daan de Boer=5.2"
import_grades p1/KLWI3B_.SDF Toets 1 "Zoë Jansen=4.4" "Daan de Boer=9"
import_grades p3/KLWI3B_.SDF Toets 1 "Zoë Jansen=6.1"
"$K" overview --period P1=p1 --period P2=p2 --period P3=p3 --period-weights 1,1,2 -o year.csv \
    2>"$E2E_TMP/err" || fail "overview of three periods: $(cat "$E2E_TMP/err")"
# NE Zoë: (6 + 7 + 2 x 8) / 4 = 7.25, 7; Daan: (5 + 5.5 + 2 x 5.2) / 4 = 5.225 -> 5.23, 5.
# WI Zoë: P2 without grades: (4.4 + 2 x 6.1) / 3 = 5.5333 -> 5.53, 6; Daan P1 only: 9.00.
grep -q $'^1021,Zoë Jansen,6.00,7.00,8.00,7.25,7,4.40,,6.10,5.53,6,0,0,6.39\r$' year.csv ||
    fail "Zoë's year: $(cat year.csv)"
grep -q $'^1022,Daan de Boer,5.00,5.50,5.20,5.23,5,9.00,,,9.00,9,1,1,7.12\r$' year.csv ||
    fail "Daan's year: $(cat year.csv)"
grep -q $'^Nr,Naam,P1,P2,P3,Jaar,Afr.,P1,P2,P3,Jaar,Afr.,Onv.,Tekort,Gem.\r$' year.csv ||
    fail "the head of the periods: $(head -3 year.csv)"
grep -qF "kwanto-list: Zoë Jansen (1021), WI: the year grade leaves out P2, without an average there" "$E2E_TMP/err" ||
    fail "a period left out was not told: $(cat "$E2E_TMP/err")"
# Two periods, of equal weight: NE Daan (5 + 5.5) / 2 = 5.25, 5.
"$K" overview --period P1=p1 --period P2=p2 -o two.csv 2>/dev/null || fail "two periods"
grep -q $'^1022,Daan de Boer,5.00,5.50,5.25,5,' two.csv || fail "two periods: $(cat two.csv)"

# The workbook: read back by openpyxl and recalculated by LibreOffice.
"$K" overview . -o all.xlsx --norm-max-shortfall 3 2>/dev/null || fail "overview -o all.xlsx"
/usr/bin/python3 "$KWANTO_SOURCE_DIR/tests/tools/list/read_xlsx.py" all.xlsx >"$E2E_TMP/xlsx.txt" ||
    fail "openpyxl cannot read the workbook"
for line in "sheet Klas 3B" "sheet Klas 3C" "freeze C6" "A1 str 'Klas 3B' [General]" \
    "A2 str 'Norm: ten hoogste 3 tekortpunten' [General]" "I4 str 'Wiskunde' [General]" \
    "G7 float 4.8 [0.00]" "H7 int 5 [0]" "M7 float 5.16 [0.00]" \
    "N7 str '4 tekortpunten, ten hoogste 3' [General]" "E9 str 'x' [General]" \
    "conditional C6:J9 cellIs lessThan ['5.5'] FFFF0000" "conditional M6:M9 cellIs lessThan ['5.5'] FFFF0000"; do
    grep -qxF "$line" "$E2E_TMP/xlsx.txt" || fail "openpyxl lacks \"$line\": $(cat "$E2E_TMP/xlsx.txt")"
done
mkdir -p "$E2E_TMP/lo/out"
HOME=$E2E_TMP/lo timeout 120 soffice --headless --norestore "-env:UserInstallation=file://$E2E_TMP/lo/profile" \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' \
    --outdir "$E2E_TMP/lo/out" all.xlsx >/dev/null 2>&1 || fail "LibreOffice cannot open the workbook"
grep -q '^1022,Daan de Boer,6.30,6,5.40,5,4.80,5,4.13,4,3,4,5.16,"4 tekortpunten, ten hoogste 3"$' \
    "$E2E_TMP/lo/out/all.csv" || fail "LibreOffice reads: $(cat "$E2E_TMP/lo/out/all.csv")"

# The PDF: a landscape A4 page per class, its text read back.
"$K" overview . -o all.pdf --norm-max-shortfall 3 2>/dev/null || fail "overview -o all.pdf"
pdfinfo all.pdf | grep -q '^Pages: *2$' || fail "the PDF's pages: $(pdfinfo all.pdf)"
pdfinfo all.pdf | grep -q '^Page size: *841.89 x 595.276 pts (A4)' || fail "not landscape A4: $(pdfinfo all.pdf)"
pdftotext -layout -f 1 -l 1 all.pdf "$E2E_TMP/page1.txt"
for text in "Klas 3B" "Norm: ten hoogste 3 tekortpunten" Aardrijkskunde Wiskunde "Anna van der Berg"; do
    grep -qF "$text" "$E2E_TMP/page1.txt" || fail "page 1 lacks $text: $(cat "$E2E_TMP/page1.txt")"
done
grep -qE 'Daan de Boer +6,30 +6 +5,40 +5 +4,80 +5 +4,13 +4 +3 +4 +5,16 +4 tekortpunten, ten hoogste 3' \
    "$E2E_TMP/page1.txt" || fail "Daan's row in the PDF: $(cat "$E2E_TMP/page1.txt")"
pdftotext -layout -f 2 -l 2 all.pdf - | grep -qE 'Eva Smit +6,60 +7' || fail "3C's page in the PDF"

# A list held by the program is read as it was last saved, and told.
before=$(md5sum KL*.SDF)
new_terminal
start_in_shell
open_list n e -- 3 b
"$K" overview . -o held.csv 2>"$E2E_TMP/err" || fail "overview beside the program: $(cat "$E2E_TMP/err")"
grep -q "kwanto-list: KLNE3B_.SDF: the list is open by $(id -un) since .* on $(hostname): read as it was last saved" "$E2E_TMP/err" ||
    fail "the held list was not told: $(cat "$E2E_TMP/err")"
cmp -s all.csv held.csv || fail "the held list was not read as saved: $(diff all.csv held.csv)"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop
[ "$(md5sum KL*.SDF)" = "$before" ] || fail "the overview changed a list"

# A list that kwanto refuses is told and left out; the others are shown and
# the status is 1.
printf 'not a list\r\n' >KLDU3B_.SDF
status=0
"$K" overview . -o refused.csv 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || fail "a refused list gave $status"
grep -qF "kwanto-list: KLDU3B_.SDF: left out of the overview" "$E2E_TMP/err" ||
    fail "the refused list was not told: $(cat "$E2E_TMP/err")"
cmp -s all.csv refused.csv || fail "the overview without the refused list: $(diff all.csv refused.csv)"
rm KLDU3B_.SDF

# Never over a list, whatever leads there; no more open than the lists.
ln -s KLNE3B_.SDF over.csv
status=0
"$K" overview . -o over.csv 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] && grep -q "an overview never goes over a grade list" "$E2E_TMP/err" ||
    fail "over a list gave $status: $(cat "$E2E_TMP/err")"
[ "$(md5sum KL*.SDF)" = "$before" ] || fail "the refused output changed a list"
chmod 600 KLEN3B_.SDF
rm -f private.xlsx
"$K" overview . -o private.xlsx 2>/dev/null || fail "overview -o private.xlsx"
[ "$(stat -c %a private.xlsx)" = 600 ] || fail "the overview of a private list is $(stat -c %a private.xlsx)"
exit 0
