# A new class from the school's roster to the spreadsheet: a roster as a Dutch
# spreadsheet writes it (semicolons, Windows-1252, two classes, a name with
# ë) -> kwanto-list new, which writes a UTF-8 list -> the program opens the class in the 40x8 terminal,
# two works are added and graded and the report printed to a file ->
# kwanto-list export to CSV and XLSX, whose grades and averages equal the
# report's, figure for figure.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/libreoffice_steps.sh"
source "$E2E_DIR/print_common.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

printf 'Leerlingnummer;Roepnaam;Tussenvoegsel;Achternaam;Klas\r\n1021;Zo\xeb;;Jansen;4A\r\n1022;Piet;;Puk;4B\r\n1023;Daan;de;Boer;4A\r\n1024;Anna;van der;Berg;4a\r\n1025;Eva;;Smit;4B\r\n' \
    >"$E2E_WORK/klassen.csv"
(cd "$E2E_WORK" && "$KWANTO_LIST_BIN" new wi 4a klassen.csv --school "Lyceum Noord" \
    --course 2023-2024 --teacher BER >"$E2E_TMP/new.out" 2>"$E2E_TMP/new.err") ||
    fail "kwanto-list new failed: $(cat "$E2E_TMP/new.err")"
grep -qx "kwanto-list: took 3 of the roster's 5 students: the rows of class 4A" "$E2E_TMP/new.err" ||
    fail "new did not say how many it took: $(cat "$E2E_TMP/new.err")"
today=$(date +%_d/%_m/%y)
expected=$(printf '%s\r\n' 'SCHOOL:Lyceum Noord' 'CURSUS:2023-2024' 'DOCENT:BER' 'VAK:WI' 'KLAS:4A_' \
    'WERK:,,' 'WEGING:,,' "DATUM:$today,," '--------------------' \
    '1021,Zoë Jansen,' '1023,Daan de Boer,' '1024,Anna van der Berg,' '--------------------' |
    od -An -tx1)
[ "$(od -An -tx1 <"$E2E_WORK/KLWI4A_.SDF")" = "$expected" ] ||
    fail "the new list is not as expected: $(cat -A "$E2E_WORK/KLWI4A_.SDF")"

KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file --device LIJST.TXT >/dev/null
start_in_shell
open_list w i -- 4 a

# Work A, weight 2: 7.5, 4.8 and no grade; work B, weight 1: 6.0, ? and 9.1.
# A title is typed over the placeholder *NIEUW WERK*, so it has its 12 characters.
add_work() { # title weight grade...
    new_work "$1" "$2"
    shift 2
    wait_for "Zoë Jansen"
    local g
    for g in "$@"; do
        if [ -n "$g" ]; then send_keys -l "$g"; fi
        send_keys Enter
    done
    wait_for "Maak een keuze"
}
add_work "Proefwerk H1" 2 75 48 ""
add_work "Toets hfst 2" 1 60 "?" 91

print_confirmed
wait_for "Maak een keuze"
[ -s "$E2E_WORK/LIJST.TXT" ] || fail "no report was printed"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop

(cd "$E2E_WORK" && "$KWANTO_LIST_BIN" export KLWI4A_.SDF >cijfers.csv &&
    "$KWANTO_LIST_BIN" export KLWI4A_.SDF -o cijfers.xlsx) || fail "kwanto-list export failed"
grep -q $'^1021,Zoë Jansen,,7.5,6.0,7.00,7\r$' "$E2E_WORK/cijfers.csv" ||
    fail "the export lacks Zoë's row: $(cat "$E2E_WORK/cijfers.csv")"
result=$(/usr/bin/python3 "$E2E_DIR/compare_export.py" "$E2E_WORK/LIJST.TXT" \
    "$E2E_WORK/cijfers.csv" "$E2E_WORK/cijfers.xlsx" 2>&1) ||
    fail "the export differs from the report: $result"
[ "$result" = same ] || fail "compare_export.py said: $result"

# Where LibreOffice is installed, it recalculates the workbook's formulas (its
# profile set to recalculate OOXML files on load, which it does not by
# default) and gets the averages that the program printed.
if command -v soffice >/dev/null 2>&1; then
    recalculating_profile
    # A copy saved by openpyxl keeps the formulas but none of their stored
    # results, so the averages LibreOffice gives for it can only come from
    # its own recalculation of the formulas.
    /usr/bin/python3 -c 'import openpyxl, sys; openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])' \
        "$E2E_WORK/cijfers.xlsx" "$E2E_TMP/lo/formulas.xlsx" || fail "openpyxl could not copy the workbook"
    for book in "$E2E_WORK/cijfers.xlsx" "$E2E_TMP/lo/formulas.xlsx"; do
        HOME=$E2E_TMP/lo timeout 120 soffice --headless --norestore \
            "-env:UserInstallation=file://$profile" \
            --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' \
            --outdir "$E2E_TMP/lo/out" "$book" >/dev/null 2>&1 ||
            fail "LibreOffice could not recalculate $(basename "$book")"
        csv=$E2E_TMP/lo/out/$(basename "$book" .xlsx).csv
        result=$(/usr/bin/python3 "$E2E_DIR/compare_export.py" "$E2E_WORK/LIJST.TXT" "$csv" 2>&1) ||
            fail "LibreOffice's averages of $(basename "$book") differ from the report: $result"
    done
else
    fail "LibreOffice (libreoffice-calc-nogui) is not installed: the workbook cannot be recalculated"
fi
