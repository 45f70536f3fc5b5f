# The road there and back: a roster workbook written by openpyxl -> kwanto-list
# new -> grades typed in the program (40x8 terminal) -> export xlsx ->
# openpyxl changes two grades and adds a work column -> kwanto-list import ->
# the program shows the new grades and averages. Then the same with csv-nl
# edited as text, and a results CSV of points with --points 40 filling a new
# work with grades worked out by hand.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
PY=/usr/bin/python3
list() { (cd "$E2E_WORK" && "$KWANTO_LIST_BIN" "$@"); }

# The school's roster as a workbook: numbers as numbers, two classes.
$PY - "$E2E_WORK/klas.xlsx" <<'PY' || fail "openpyxl could not write the roster"
import openpyxl, sys
book = openpyxl.Workbook()
ws = book.active
ws.title = "Leerlingen"
for row in [["Stamnummer", "Roepnaam", "Tussenvoegsel", "Achternaam", "Klas"],
            [1021, "Zoë", None, "Jansen", "4A"], [1022, "Piet", None, "Puk", "4B"],
            [1023, "Daan", "de", "Boer", "4A"], [1024, "Anna", "van der", "Berg", "4A"]]:
    ws.append(row)
book.save(sys.argv[1])
PY
list new wi 4a klas.xlsx >"$E2E_TMP/new.out" 2>"$E2E_TMP/new.err" ||
    fail "kwanto-list new from the workbook: $(cat "$E2E_TMP/new.err")"
tr -d '\r' <"$E2E_WORK/KLWI4A_.SDF" >"$E2E_TMP/list"
grep -qx '1023,Daan de Boer,' "$E2E_TMP/list" ||
    fail "the roster's students: $(cat -A "$E2E_WORK/KLWI4A_.SDF")"

# Work A, weight 2, typed in the program: 7.5, 4.8 and no grade.
start_in_shell
open_list w i -- 4 a
new_work "Proefwerk H1" 2
wait_for "Zoë Jansen"
send_keys -l 75
send_keys Enter
send_keys -l 48
send_keys Enter Enter
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop

# The program shows student NAME with the average AVERAGE on the screen of
# one student's grades.
program_shows() { # position-in-picker name average
    new_terminal
    start_in_shell
    open_list w i -- 4 a
    send_keys 2
    wait_for "LEERLINGEN"
    local i
    for ((i = 1; i < $1; i++)); do send_keys Down; done
    send_keys Enter
    wait_for "$2"
    wait_for "LL  $3"
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 5
    wait_for "Wilt U stoppen ?"
    confirm_stop
}

# ---- the workbook -------------------------------------------------------------
list export KLWI4A_.SDF -o cijfers.xlsx || fail "export to xlsx"
$PY - "$E2E_WORK/cijfers.xlsx" <<'PY' || fail "openpyxl could not edit the export"
import datetime, openpyxl, sys
book = openpyxl.load_workbook(sys.argv[1])
ws = book.worksheets[0]
assert [c.value for c in ws[4]][:4] == ["Nummer", "Naam", "Extra", "A"], [c.value for c in ws[4]]
ws["D5"] = 8.1  # Zoë: 7.5 -> 8.1
ws["D6"] = 5.6  # Daan: 4.8 -> 5.6
ws.insert_cols(5)  # a work before the averages: title, weight, date, grades
ws["E1"], ws["E2"], ws["E3"] = "Praktikum", 3, datetime.datetime(2024, 1, 15)
ws["E5"], ws["E6"], ws["E7"] = 6.5, "?", 9
book.save(sys.argv[1])
PY
cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/before-import"
list import KLWI4A_.SDF cijfers.xlsx --dry-run >"$E2E_TMP/dry.out" 2>"$E2E_TMP/dry.err" ||
    fail "import --dry-run: $(cat "$E2E_TMP/dry.err")"
cmp -s "$E2E_TMP/before-import" "$E2E_WORK/KLWI4A_.SDF" || fail "a dry run changed the list"
list import KLWI4A_.SDF cijfers.xlsx >"$E2E_TMP/import.out" 2>"$E2E_TMP/import.err" ||
    fail "import of the workbook: $(cat "$E2E_TMP/import.err")"
expected=$(printf '%s\n' "B  new work: Praktikum, weight 3, date 15-01-2024" \
    "Zoë Jansen  A  7.5 → 8.1" "Zoë Jansen  B  - → 6.5" \
    "Daan de Boer  A  4.8 → 5.6" "Daan de Boer  B  - → ?" \
    "Anna van der Berg  B  - → 9.0" "KLWI4A_.SDF: 6 changes made")
[ "$(cat "$E2E_TMP/import.out")" = "$expected" ] ||
    fail "import said: $(cat "$E2E_TMP/import.out" "$E2E_TMP/import.err")"
[ "$(head -n 6 "$E2E_TMP/dry.out")" = "$(head -n 6 <<<"$expected")" ] ||
    fail "the dry run showed: $(cat "$E2E_TMP/dry.out")"
[ -e "$E2E_WORK/KLWI4A_.BAK" ] || fail "the list as it was is not kept as .BAK"
# Zoë: (8.1 x 2 + 6.5 x 3) / 5 = 7.14; Daan 5.6 alone (? does not count).
program_shows 1 "Zoë Jansen" "7.14"
program_shows 2 "Daan de Boer" "5.60"
# The same workbook once more changes nothing: the new work is there.
list import KLWI4A_.SDF cijfers.xlsx >"$E2E_TMP/again.out" 2>&1 || fail "import again: $(cat "$E2E_TMP/again.out")"
[ "$(cat "$E2E_TMP/again.out")" = "KLWI4A_.SDF: nothing to change" ] ||
    fail "the same workbook again: $(cat "$E2E_TMP/again.out")"

# ---- csv-nl, edited as text ----------------------------------------------------------
list export KLWI4A_.SDF --format csv-nl -o cijfers-nl.csv || fail "export csv-nl"
# Anna's A 9,5 where there was none, and a work C "Toets 3" (weight 1, date
# 1-2-2024) typed in as one more column before the averages.
awk -F';' -v OFS=';' '
    { sub(/\r$/, "") }
    $1 ~ /Werk$/ { $6 = "Toets 3;" $6 }
    $1 == "Weging" { $6 = "1;" $6 }
    $1 == "Datum" { $6 = "01-02-2024;" $6 }
    $1 == "Nummer" { $6 = ";" $6 }
    $1 == "1021" { $6 = "7,3;" $6 }
    $1 == "1023" { $6 = "10;" $6 }
    $1 == "1024" { $4 = "9,5"; $6 = ";" $6 }
    $1 == "Klasgemiddelde" { $6 = ";" $6 }
    { printf "%s\r\n", $0 }' "$E2E_WORK/cijfers-nl.csv" >"$E2E_WORK/bewerkt.csv"
list import KLWI4A_.SDF bewerkt.csv >"$E2E_TMP/nl.out" 2>"$E2E_TMP/nl.err" ||
    fail "import of csv-nl: $(cat "$E2E_TMP/nl.out" "$E2E_TMP/nl.err")"
expected=$(printf '%s\n' \
    "bewerkt.csv: the file holds no record of the list as it was exported (a CSV file keeps none): every grade that differs from the list is taken, also where the list was changed since the export" \
    "C  new work: Toets 3, weight 1, date 01-02-2024" \
    "Zoë Jansen  C  - → 7.3" "Daan de Boer  C  - → 10.0" \
    "Anna van der Berg  A  - → 9.5" "KLWI4A_.SDF: 4 changes made")
[ "$(cat "$E2E_TMP/nl.out")" = "$expected" ] || fail "import of csv-nl said: $(cat "$E2E_TMP/nl.out")"
# Anna: (9.5 x 2 + 9.0 x 3) / 5 = 9.20.
program_shows 3 "Anna van der Berg" "9.20"

# ---- a results file of points ---------------------------------------------------------
# Out of 40 points the grade is 1 + 9 x points / 40, rounded to tenths:
# 31 -> 1 + 6.975 = 7.975 -> 8.0; 13 -> 1 + 2.925 = 3.925 -> 3.9;
# 27,5 -> 1 + 6.1875 = 7.1875 -> 7.2.
printf 'Leerling;Punten\r\nJansen, Zoë;31\r\nBoer, Daan de;13\r\nAnna van der Berg;27,5\r\n' \
    >"$E2E_WORK/toets.csv"
list import KLWI4A_.SDF toets.csv --work "Toets H4" --points 40 --weight 2 --date 5-2-2024 \
    >"$E2E_TMP/points.out" 2>"$E2E_TMP/points.err" ||
    fail "import of points: $(cat "$E2E_TMP/points.out" "$E2E_TMP/points.err")"
expected=$(printf '%s\n' "D  new work: Toets H4, weight 2, date 05-02-2024" \
    "Zoë Jansen  D  - → 8.0" "Daan de Boer  D  - → 3.9" "Anna van der Berg  D  - → 7.2" \
    "KLWI4A_.SDF: 4 changes made")
[ "$(cat "$E2E_TMP/points.out")" = "$expected" ] || fail "import of points said: $(cat "$E2E_TMP/points.out")"
tr -d '\r' <"$E2E_WORK/KLWI4A_.SDF" >"$E2E_TMP/list"
grep -qx 'WERK:,,,Proefwerk H1,Praktikum,Toets 3,Toets H4' "$E2E_TMP/list" &&
    grep -qx 'WEGING:,,,2,3,1,2' "$E2E_TMP/list" &&
    grep -qx '1021,Zoë Jansen,,81,65,73,80' "$E2E_TMP/list" &&
    grep -qx '1023,Daan de Boer,,56,255,100,39' "$E2E_TMP/list" &&
    grep -qx '1024,Anna van der Berg,,95,90,0,72' "$E2E_TMP/list" ||
    fail "the list after the imports: $(cat "$E2E_TMP/list")"
# Zoë: (8.1 x 2 + 6.5 x 3 + 7.3 x 1 + 8.0 x 2) / 8 = 59.0 / 8 = 7.375 -> 7.38.
program_shows 1 "Zoë Jansen" "7.38"
