# A workbook's cell that holds no value is no grade, name, number or class:
# a formula saved without its value (as openpyxl and other libraries save
# one), a truth value, an error value, NaN and the infinities, each refused
# by import, new and add naming the sheet and the cell, the list byte for
# byte as it was and no list made. A shared text that is not there refuses
# the workbook. After LibreOffice, which stores the formula's value, the
# value is taken. Student numbers keep their digits. Workbooks of a few
# kilobytes that unpack into millions of nested elements, of empty shared
# texts or into one tag of megabytes are refused in less than 64 MB.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/libreoffice_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
PY=/usr/bin/python3
WRITE=$KWANTO_SOURCE_DIR/tests/tools/list/write_table.py
list() { (cd "$E2E_WORK" && "$KWANTO_LIST_BIN" "$@"); }

# The class WI 4A with three students and two works, each graded 6.8.
printf '%s\r\n' SCHOOL: CURSUS: DOCENT: VAK:WI KLAS:4A_ "WERK:,,,Werk 1,Werk 2" "WEGING:,,,1,1" \
    "DATUM:12/09/23,,,12/09/23,12/09/23" -------------------- "1021,Zoë Jansen,,68,68" \
    "1023,Daan de Boer,,68,68" "1024,Anna van der Berg,,68,68" -------------------- \
    >"$E2E_WORK/KLWI4A_.SDF"

# refused STATUS WHAT EXPECTED-LINE ARG...: the command gives STATUS, says
# the line on standard error, and leaves the list and its folder as they were.
refused() {
    local want=$1 what=$2 line=$3
    shift 3
    local before status=0
    before=$(ls -A "$E2E_WORK" | tr '\n' ' ')
    cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/before"
    list "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = "$want" ] || fail "$what: gave status $status: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    grep -qxF -- "$line" "$E2E_TMP/err" ||
        fail "$what: no line \"$line\" in: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    cmp "$E2E_TMP/before" "$E2E_WORK/KLWI4A_.SDF" || fail "$what: the list was changed"
    [ "$(ls -A "$E2E_WORK" | tr '\n' ' ')" = "$before" ] ||
        fail "$what: the folder was changed: $(ls -A "$E2E_WORK")"
}

# openpyxl OUT VALUE: a results file as openpyxl writes it, Zoë's grade VALUE
# (Python), the others' 7.
openpyxl() {
    $PY - "$E2E_WORK/$1" "$2" <<'PY' || fail "openpyxl could not write $1"
import openpyxl, sys
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Cijfers"
sheet.append(["Naam", "Cijfer"])
sheet.append(["Zoë Jansen", eval(sys.argv[2])])
sheet.append(["Daan de Boer", 7])
book.save(sys.argv[1])
PY
}

# ---- the grades of an import ------------------------------------------------
no_value="open the workbook in a spreadsheet and save it there, which stores the values"
openpyxl formule.xlsx '"=1+2"'
unzip -p "$E2E_WORK/formule.xlsx" xl/worksheets/sheet1.xml | grep -qF '<c r="B2"><f>1+2</f><v></v></c>' ||
    fail "openpyxl stored the formula otherwise than without its value"
refused 1 "a formula without its value" \
    "kwanto-list: formule.xlsx: sheet \"Cijfers\", cell B2 holds a formula without its value (=1+2): $no_value" \
    import KLWI4A_.SDF formule.xlsx --work A
openpyxl waar.xlsx True
refused 1 "a truth value" \
    'kwanto-list: waar.xlsx: sheet "Cijfers", cell B2 holds the truth value TRUE, which is no grade, name or number' \
    import KLWI4A_.SDF waar.xlsx --work A
openpyxl fout.xlsx '"#REF!"'
refused 1 "an error value" \
    'kwanto-list: fout.xlsx: sheet "Cijfers", cell B2 holds the error value #REF! instead of a value' \
    import KLWI4A_.SDF fout.xlsx --work A

# What openpyxl cannot write, by hand: a formula without any <v>, NaN and
# the infinities as numbers, a shared text that the workbook does not have.
hand() {
    $PY "$WRITE" "$E2E_WORK/$1" "$2" || fail "could not write $1"
}
hand geenwaarde.xlsx '{"inline": [["Naam", "Cijfer"], ["Zoë Jansen", "<c r=\"@\"><f>AVERAGE(C2:D2)</f></c>"]]}'
refused 1 "a formula without <v>" \
    "kwanto-list: geenwaarde.xlsx: sheet \"Lijst\", cell B2 holds a formula without its value (=AVERAGE(C2:D2)): $no_value" \
    import KLWI4A_.SDF geenwaarde.xlsx --work A
for number in nan inf -inf 1e999; do
    hand getal.xlsx "{\"inline\": [[\"Naam\", \"Cijfer\"], [\"Zoë Jansen\", \"<c r=\\\"@\\\"><v>$number</v></c>\"]]}"
    refused 1 "the number $number" \
        "kwanto-list: getal.xlsx: sheet \"Lijst\", cell B2 holds $number, which is no number" \
        import KLWI4A_.SDF getal.xlsx --work A
done
hand tekst.xlsx '{"strings": ["Zoë Jansen"], "inline": [["Naam", "Cijfer"], ["<c r=\"@\" t=\"s\"><v>0</v></c>", "7"], ["Daan de Boer", "<c r=\"@\" t=\"s\"><v>7</v></c>"]]}'
refused 2 "a shared text out of range" \
    'kwanto-list: tekst.xlsx: sheet "Lijst", cell B3 refers to text 7 of the workbook, which has 1: the workbook is broken' \
    import KLWI4A_.SDF tekst.xlsx --work A

# The own export edited by a script: a grade and a title as formulas.
list export KLWI4A_.SDF -o cijfers.xlsx || fail "export to xlsx"
$PY -c 'import openpyxl, sys
b = openpyxl.load_workbook(sys.argv[1]); s = b.worksheets[0]; s["D5"] = "=6+1"; s["E1"] = "=D1"
b.save(sys.argv[2])' "$E2E_WORK/cijfers.xlsx" "$E2E_WORK/bewerkt.xlsx" || fail "openpyxl could not edit the export"
refused 1 "formulas in the own export" \
    "kwanto-list: bewerkt.xlsx: sheet \"WI 4A\", cell D5 holds a formula without its value (=6+1): $no_value" \
    import KLWI4A_.SDF bewerkt.xlsx
grep -qxF "kwanto-list: bewerkt.xlsx: sheet \"WI 4A\", cell E1 holds a formula without its value (=D1): $no_value" \
    "$E2E_TMP/err" || fail "the title's formula was not refused: $(cat "$E2E_TMP/err")"

# LibreOffice computes and stores the formula's value: that is taken.
recalculating_profile
HOME=$E2E_TMP/lo timeout 120 soffice --headless --norestore "-env:UserInstallation=file://$profile" \
    --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$E2E_TMP/lo/out" "$E2E_WORK/formule.xlsx" \
    >/dev/null 2>&1 || fail "LibreOffice could not save the workbook"
cp "$E2E_TMP/lo/out/formule.xlsx" "$E2E_WORK/berekend.xlsx"
list import KLWI4A_.SDF berekend.xlsx --work A >"$E2E_TMP/out" 2>"$E2E_TMP/err" ||
    fail "the workbook that LibreOffice saved: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
grep -qxF "Zoë Jansen  A  6.8 → 3.0" "$E2E_TMP/out" || fail "the stored value was not taken: $(cat "$E2E_TMP/out")"
printf '%s\r\n' SCHOOL: CURSUS: DOCENT: VAK:WI KLAS:4A_ "WERK:,,,Werk 1,Werk 2" "WEGING:,,,1,1" \
    "DATUM:12/09/23,,,12/09/23,12/09/23" -------------------- "1021,Zoë Jansen,,68,68" \
    "1023,Daan de Boer,,68,68" "1024,Anna van der Berg,,68,68" -------------------- \
    >"$E2E_WORK/KLWI4A_.SDF"

# ---- names, numbers and classes of a roster ---------------------------------
roster() {
    $PY - "$E2E_WORK/$1" "$2" <<'PY' || fail "openpyxl could not write $1"
import openpyxl, sys
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Leerlingen"
for row in eval(sys.argv[2]):
    sheet.append(row)
book.save(sys.argv[1])
PY
}
roster naam.xlsx '[["Stamnummer", "Naam", "Klas"], [2001, "Eva Smit", "4A"], [2002, True, "4A"]]'
refused 1 "a truth value as a name" \
    "kwanto-list: $E2E_WORK/naam.xlsx: sheet \"Leerlingen\", cell B3 holds the truth value TRUE, which is no grade, name or number" \
    add KLWI4A_.SDF --roster naam.xlsx
roster naam4b.xlsx '[["Stamnummer", "Naam"], [2001, "Eva Smit"], [2002, False]]'
refused 1 "a truth value as a name of a new list" \
    "kwanto-list: $E2E_WORK/naam4b.xlsx: sheet \"Leerlingen\", cell B3 holds the truth value FALSE, which is no grade, name or number" \
    new WI 4B naam4b.xlsx
roster klas.xlsx '[["Stamnummer", "Naam", "Klas"], [2001, "Eva Smit", "#REF!"]]'
refused 1 "an error value as a class" \
    "kwanto-list: $E2E_WORK/klas.xlsx: sheet \"Leerlingen\", cell C2 holds the error value #REF! instead of a value" \
    new WI 4B klas.xlsx
roster formulenaam.xlsx '[["Naam"], ["=A1"]]'
refused 1 "a formula as a name" \
    "kwanto-list: $E2E_WORK/formulenaam.xlsx: sheet \"Leerlingen\", cell A2 holds a formula without its value (=A1): $no_value" \
    add KLWI4A_.SDF --roster formulenaam.xlsx
hand nummer.xlsx '{"inline": [["Stamnummer", "Naam"], ["<c r=\"@\"><v>nan</v></c>", "Eva Smit"]]}'
refused 1 "NaN as a student number" \
    "kwanto-list: $E2E_WORK/nummer.xlsx: sheet \"Lijst\", cell A2 holds nan, which is no number" \
    new WI 4B nummer.xlsx
# A truth value in a row of another class is no concern of this list.
roster school.xlsx '[["Stamnummer", "Naam", "Klas"], [2001, "Eva Smit", "4A"], [2002, True, "4B"]]'
list add KLWI4A_.SDF --roster school.xlsx >"$E2E_TMP/out" 2>&1 ||
    fail "a truth value in another class's row: $(cat "$E2E_TMP/out")"
grep -q '^2001,Eva Smit,' "$E2E_WORK/KLWI4A_.SDF" || fail "Eva Smit was not added: $(cat "$E2E_WORK/KLWI4A_.SDF")"

# Student numbers as their digits: 19 of them written by hand (openpyxl
# writes so large a number as a float), a whole number that openpyxl
# stores as 12345.0, one written as 1.2345E4.
hand nummers.xlsx '{"inline": [["Stamnummer", "Naam"], ["#1234567890123456789", "Eva Smit"], ["#1.2345E4", "Jan Bos"]]}'
list new WI 4C nummers.xlsx >"$E2E_TMP/out" 2>&1 || fail "new with long numbers: $(cat "$E2E_TMP/out")"
grep -q '^1234567890123456789,Eva Smit,' "$E2E_WORK/KLWI4C_.SDF" ||
    fail "the 19 digits were not kept: $(cat "$E2E_WORK/KLWI4C_.SDF")"
grep -q '^12345,Jan Bos,' "$E2E_WORK/KLWI4C_.SDF" || fail "1.2345E4 is not 12345: $(cat "$E2E_WORK/KLWI4C_.SDF")"
roster geheel.xlsx '[["Stamnummer", "Naam"], [12345.0, "Eva Smit"]]'
list new WI 4D geheel.xlsx >"$E2E_TMP/out" 2>&1 || fail "new with 12345.0: $(cat "$E2E_TMP/out")"
grep -q '^12345,Eva Smit,' "$E2E_WORK/KLWI4D_.SDF" || fail "12345.0 is not 12345: $(cat "$E2E_WORK/KLWI4D_.SDF")"

# ---- a roster in UTF-16 with a lone surrogate ---------------------------------
# U+D800 without its low half: the rest of the name stays as it was.
printf '\xff\xfeN\0a\0a\0m\0\r\0\n\0E\0v\0\x00\xd8a\0 \0S\0m\0i\0t\0\r\0\n\0' >"$E2E_WORK/utf16.txt"
list new WI 4E utf16.txt >"$E2E_TMP/out" 2>&1 || fail "new from UTF-16: $(cat "$E2E_TMP/out")"
grep -qF "the name \"Ev�a Smit\" has a character that could not be read" "$E2E_TMP/out" ||
    fail "the lone surrogate: $(cat "$E2E_TMP/out")"

# ---- hostile workbooks: refused, in less than 64 MB -------------------------
$PY - "$E2E_WORK" <<'PY' || fail "could not write the hostile workbooks"
import sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
head = '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>' % main
tail = '</sheetData></worksheet>'
one = '<row r="1"><c r="A1" t="s"><v>0</v></c></row>'
texts = '<?xml version="1.0"?><sst xmlns="%s">%%s</sst>' % main
def write(name, sheet, strings):
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
        z.writestr("xl/workbook.xml", '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Lijst" sheetId="1" r:id="s1"/></sheets></workbook>' % (main, rel))
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="s1" Type="%s/worksheet" Target="sheet.xml"/><Relationship Id="t1" Type="%s/sharedStrings" Target="texts.xml"/></Relationships>' % (pkg, rel, rel))
        z.writestr("xl/sheet.xml", sheet)
        z.writestr("xl/texts.xml", strings)
write("genest.xlsx", head[:-len("<sheetData>")] + "<a>" * 2000000 + "</a>" * 2000000 + "</worksheet>",
      texts % "<si><t>Naam</t></si>")
write("leeg.xlsx", head + one + tail, texts % ("<si/>" * 6000000))
write("lang.xlsx", head + '<row r="1"><c r="A1" x="' + "A" * 30000000 + '"/></row>' + tail,
      texts % "<si><t>Naam</t></si>")
PY
for book in "genest.xlsx:the workbook's part xl/sheet.xml nests its elements more than 64 deep: this is no roster or results file" \
    "leeg.xlsx:the workbook holds more than 1048576 texts: this is no roster or results file" \
    "lang.xlsx:the workbook's part xl/sheet.xml holds a tag of more than 1024 KB: this is no roster or results file"; do
    name=${book%%:*}
    [ "$(stat -c %s "$E2E_WORK/$name")" -lt 65536 ] || fail "$name is not the small file it should be"
    refused 2 "$name" "kwanto-list: $name: ${book#*:}" \
        import KLWI4A_.SDF "$name" --work A
    (cd "$E2E_WORK" && /usr/bin/time -f %M -o "$E2E_TMP/peak" "$KWANTO_LIST_BIN" import KLWI4A_.SDF \
        "$name" --work A >/dev/null 2>&1) || true
    peak=$(tail -n 1 "$E2E_TMP/peak")
    [ "$peak" -lt 65536 ] || fail "$name took $peak KB"
    echo "$name: refused with a peak of $peak KB"
done
