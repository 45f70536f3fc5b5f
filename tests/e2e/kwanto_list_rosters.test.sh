# Rosters as schools give them, through kwanto-list new into the program: a
# workbook written by openpyxl (the school's export: Stamnummer, a long name,
# a bidi control, two classes) becomes the list whose students the program
# shows in its 40x8 terminal; a CSV with an unknown header is refused with
# its columns listed, and taken once --name-column says which; an .ods and
# the list's own export are refused, and nothing is written for them.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
cd "$E2E_WORK" || fail "no work folder"

/usr/bin/python3 "$KWANTO_SOURCE_DIR/tests/tools/list/write_table.py" leerlingen.xlsx '{"sheets": [
    {"name": "Export", "rows": [
        ["Stamnummer", "Roepnaam", "Tussenvoegsel", "Achternaam", "Lesgroep"],
        [20231, "Maximiliaan-Alexander", "de", "Vries", "2B"],
        [20232, "Zoë", null, "Jansen", "2b"],
        [20233, "Eva\u202e", null, "Smit", "2B"],
        [20234, "Piet", null, "Puk", "2C"]]}]}' || fail "openpyxl wrote no workbook"
"$KWANTO_LIST_BIN" new ak 2b leerlingen.xlsx >new.out 2>new.err || fail "new from the workbook: $(cat new.err)"
for line in \
    'kwanto-list: leerlingen.xlsx: line 4: control or bidi characters taken out of the text, now "Eva"' \
    "kwanto-list: took 3 of the roster's 4 students: the rows of class 2B" \
    'kwanto-list: leerlingen.xlsx: line 2: the name "Maximiliaan-Alexander de Vries" has 30 characters, the list holds 20: shortened to "M.-A. de Vries"'; do
    grep -qxF "$line" new.err || fail "new did not tell: $line
it told: $(cat new.err)"
done
[ "$(sed -n '10,12p' KLAK2B_.SDF | tr -d '\r')" = $'20231,M.-A. de Vries,\n20232,Zoë Jansen,\n20233,Eva Smit,' ] ||
    fail "the list from the workbook: $(cat -A KLAK2B_.SDF)"

start_in_shell
open_list a k -- 2 b
# A new work walks through the students in roster order, each by name.
new_work "Toets 1" 1
for name in "M.-A. de Vries" "Zoë Jansen" "Eva Smit"; do
    wait_for "$name"
    send_keys 7 Enter
done
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop
[ "$(sed -n '10,12p' KLAK2B_.SDF | tr -d '\r')" = $'20231,M.-A. de Vries,,70\n20232,Zoë Jansen,,70\n20233,Eva Smit,,70' ] ||
    fail "the grades of the roster's students: $(cat -A KLAK2B_.SDF)"

# add: a roster's number that the list has already is told; a name on the
# command line loses its bidi control as a roster's does, and says so.
printf 'Stamnummer;Naam\n20232;Zoë Jansen\n' >later.csv
"$KWANTO_LIST_BIN" add KLAK2B_.SDF --roster later.csv 2>add.err || fail "add --roster: $(cat add.err)"
grep -qF 'later.csv: line 2: the student number 20232 is the label of Zoë Jansen in the list already' add.err ||
    fail "the number the list has was not told: $(cat add.err)"
"$KWANTO_LIST_BIN" add KLAK2B_.SDF "$(printf 'Noor\xe2\x80\xae Bos')" 2>add.err || fail "add NAME: $(cat add.err)"
grep -qF 'name 1: the name "Noor Bos" holds characters a list cannot' add.err ||
    fail "the bidi control of a NAME was not told: $(cat add.err)"
[ "$(sed -n '13,14p' KLAK2B_.SDF | tr -d '\r')" = $'20232,Zoë Jansen,,0\n5,Noor Bos,,0' ] ||
    fail "the students added: $(cat -A KLAK2B_.SDF)"
! grep -q $'\xe2\x80\xae' KLAK2B_.SDF || fail "a bidi control went into the list"

# A header of words no school system uses: refused with the columns seen,
# then read with the columns named; the header row is no student.
printf 'Code;Kind;Ouder\r\nA1;Jan Bos;Piet Bos\r\nA2;Eva Smit;Ria Smit\r\n' >gezin.csv
status=0
"$KWANTO_LIST_BIN" new ak 3c gezin.csv 2>gezin.err || status=$?
[ "$status" = 1 ] || fail "an unknown header: exit $status, not 1"
grep -qF 'its columns: 1 "Code", 2 "Kind", 3 "Ouder"' gezin.err || fail "the columns were not listed: $(cat gezin.err)"
[ ! -e KLAK3C_.SDF ] || fail "a list was written for the unknown header"
"$KWANTO_LIST_BIN" new ak 3c gezin.csv --name-column Kind --number-column code 2>gezin.err ||
    fail "--name-column: $(cat gezin.err)"
[ "$(sed -n '10,$p' KLAK3C_.SDF | tr -d '\r')" = $'A1,Jan Bos,\nA2,Eva Smit,\n--------------------' ] ||
    fail "the list of the named columns: $(cat -A KLAK3C_.SDF)"

# An .ods without a sheet and the list's own export: refused, nothing written.
/usr/bin/python3 "$KWANTO_SOURCE_DIR/tests/tools/list/write_table.py" klas.ods \
    '{"zip": {"mimetype": "application/vnd.oasis.opendocument.spreadsheet", "content.xml": "<x/>"}}'
"$KWANTO_LIST_BIN" export KLAK2B_.SDF -o export.csv || fail "export failed"
for roster in klas.ods export.csv; do
    status=0
    "$KWANTO_LIST_BIN" new ak 4d "$roster" 2>refused.err || status=$?
    [ "$status" != 0 ] || fail "$roster was taken as a roster"
    [ ! -e KLAK4D_.SDF ] || fail "a list was written from $roster"
done
grep -q "the spreadsheet has no sheet" <("$KWANTO_LIST_BIN" new ak 4d klas.ods 2>&1) || fail "the .ods without a sheet was not told"
grep -q "kwanto-list import" refused.err || fail "the export as a roster did not point to import: $(cat refused.err)"
exit 0
