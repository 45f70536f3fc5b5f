# The spreadsheet round trip as a teacher makes it: a roster workbook ->
# kwanto-list new -> grades -> export -> points of a new test typed into the
# exported workbook beside a column of notes -> import with --points and a
# cesuur, a conflict kept with --keep-list -> a dry run while the program has
# the list open -> the same in LibreOffice itself, saved as .ods -> the grades
# of one work out for the school's system and back in -> a late student
# added with the school's number. Every refusal leaves the list as it was.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
PY=/usr/bin/python3
LO_PROFILE=$E2E_TMP/lo-profile
list() { (cd "$E2E_WORK" && "$KWANTO_LIST_BIN" "$@"); }
# in_lo IN OUT EDITS: the spreadsheet opened, edited and saved by LibreOffice.
in_lo() {
    (cd "$E2E_WORK" && HOME=$E2E_TMP timeout 180 $PY "$E2E_DIR/lo_edit.py" "$LO_PROFILE" "$@") ||
        fail "LibreOffice could not make $2 from $1"
}
# refused STATUS ARGS...: the command exits with STATUS and leaves the list
# byte for byte as it was.
refused() {
    local want=$1 status=0
    shift
    cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/kept"
    list "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = "$want" ] || fail "kwanto-list $* gave $status, not $want: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
    cmp -s "$E2E_TMP/kept" "$E2E_WORK/KLWI4A_.SDF" || fail "the refused kwanto-list $* changed the list"
}
# taken ARGS...: the command succeeds; its output in $E2E_TMP/out and err.
taken() {
    list "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" ||
        fail "kwanto-list $*: $(cat "$E2E_TMP/out" "$E2E_TMP/err")"
}
said() { grep -qxF "$1" "$E2E_TMP/out" || fail "kwanto-list did not say \"$1\": $(cat "$E2E_TMP/out")"; }
told() { grep -qxF "$1" "$E2E_TMP/err" || fail "kwanto-list did not tell \"$1\": $(cat "$E2E_TMP/err")"; }
student_line() { # LABEL: the student's line of the list, without CR
    tr -d '\r' <"$E2E_WORK/KLWI4A_.SDF" | grep "^$1,"
}
expect_student() { # LABEL LINE
    [ "$(student_line "$1")" = "$2" ] || fail "the list holds $(student_line "$1"), not $2"
}

# ---- the list, from a roster workbook that LibreOffice saved as .ods --------
$PY - "$E2E_WORK/klas.xlsx" <<'PY' || fail "openpyxl could not write the roster"
import openpyxl, sys
book = openpyxl.Workbook()
ws = book.active
for row in [["Stamnummer", "Roepnaam", "Tussenvoegsel", "Achternaam"],
            [20231, "Zoë", None, "Jansen"], [20232, "Daan", "de", "Boer"],
            [20233, "Anna", "van der", "Berg"], ["x20234", "Piet", None, "Puk"]]:
    ws.append(row)
book.save(sys.argv[1])
PY
in_lo klas.xlsx klas.ods '[]'
taken new wi 4a klas.ods
expect_student 20232 "20232,Daan de Boer,"
expect_student x20234 "x20234,Piet Puk,"
printf 'Leerlingnummer;Cijfer\r\n20231;7,5\r\n20232;4,8\r\n20233;?\r\nx20234;6\r\n' >"$E2E_WORK/h1.csv"
taken import KLWI4A_.SDF h1.csv --work "Proefwerk H1" --weight 2
expect_student 20231 "20231,Zoë Jansen,,75"

# ---- points and notes in the exported workbook (openpyxl) -------------------
taken export KLWI4A_.SDF -o cijfers.xlsx
# The list changes Zoë's grade after the export: 7.5 -> 9.0.
printf 'Leerlingnummer;Cijfer\r\n20231;9,0\r\n' >"$E2E_WORK/herkansing.csv"
taken import KLWI4A_.SDF herkansing.csv --work A
$PY - "$E2E_WORK/cijfers.xlsx" <<'PY' || fail "openpyxl could not edit the export"
import openpyxl, sys
book = openpyxl.load_workbook(sys.argv[1])
ws = book.worksheets[0]
assert [c.value for c in ws[4]][:6] == ["Nummer", "Naam", "Extra", "A", "Gemiddelde", "Afgerond"]
ws["D5"] = 8.1  # Zoë, changed in the list too: a conflict
ws["D6"] = 5.2  # Daan: 4.8 -> 5.2
# A new test's points out of 40, its title in the row Werk, beside a
# column of notes headed in the row of the column names.
ws["H1"] = "Toets H2"
ws["H5"], ws["H6"], ws["H7"], ws["H8"] = 22, 40, 11, 31
ws["J4"] = "Opmerking"
ws["J5"], ws["J7"] = "ziek geweest", "te laat ingeleverd"
book.save(sys.argv[1])
PY
# Points are no grades without --points; the conflict needs a choice.
refused 1 import KLWI4A_.SDF cijfers.xlsx
told "kwanto-list: cijfers.xlsx: line 5, column H: 22 is no grade from 1 to 10"
refused 1 import KLWI4A_.SDF cijfers.xlsx --points 40 --cesuur 22
said "cijfers.xlsx: column J (Opmerking) skipped: no grades"
said "conflict: Zoë Jansen  A  9.0 in the list, 8.1 in the spreadsheet, 7.5 at the export"
told "kwanto-list: KLWI4A_.SDF: 1 value was changed in the spreadsheet and in the list since the export; nothing is changed (--force takes the spreadsheet's, --keep-list the list's)"
refused 2 import KLWI4A_.SDF cijfers.xlsx --points 40 --cesuur 22 --force --keep-list
refused 2 import KLWI4A_.SDF cijfers.xlsx --points 40 --cesuur 22 --n-term 1
# A score above the most is refused with its cell.
$PY -c 'import openpyxl, sys; b = openpyxl.load_workbook(sys.argv[1]); b.worksheets[0]["H6"] = 41; b.save(sys.argv[2])' \
    "$E2E_WORK/cijfers.xlsx" "$E2E_WORK/te-veel.xlsx" || fail "openpyxl could not copy the export"
refused 1 import KLWI4A_.SDF te-veel.xlsx --points 40 --cesuur 22 --keep-list
told "kwanto-list: te-veel.xlsx: line 6, column H: 41 is no number of points from 0 to 40"
# Kept the list's where both changed, the sheet's elsewhere; the cesuur 22 of
# 40 by hand: 22 -> 5.5, 40 -> 10.0, 11 -> 1 + 4.5 x 11/22 = 3.25 -> 3.3,
# 31 -> 5.5 + 4.5 x 9/18 = 7.75 -> 7.8.
taken import KLWI4A_.SDF cijfers.xlsx --points 40 --cesuur 22 --keep-list
expected=$(printf '%s\n' "cijfers.xlsx: column J (Opmerking) skipped: no grades" \
    "kept the list's: Zoë Jansen  A  9.0 (the spreadsheet's 8.1)" \
    "B  new work: Toets H2, weight 1, date $(date +%-d/%-m/%y)" \
    "Zoë Jansen  B  - → 5.5" "Daan de Boer  A  4.8 → 5.2" "Daan de Boer  B  - → 10.0" \
    "Anna van der Berg  B  - → 3.3" "Piet Puk  B  - → 7.8" "KLWI4A_.SDF: 6 changes made")
[ "$(cat "$E2E_TMP/out")" = "$expected" ] || fail "the import with --keep-list said: $(cat "$E2E_TMP/out")"
expect_student 20231 "20231,Zoë Jansen,,90,55"
expect_student 20232 "20232,Daan de Boer,,52,100"
expect_student 20233 "20233,Anna van der Berg,,255,33"
expect_student x20234 "x20234,Piet Puk,,60,78"
# With the n-term instead: 31 of 40 -> 1 + 9 x 31/40 = 7.975 -> 8.0.
refused 0 import KLWI4A_.SDF cijfers.xlsx --points 40 --n-term 1 --keep-list --dry-run
said "Piet Puk  B  7.8 → 8.0"

# ---- a dry run while the program has the list open ---------------------------
taken export KLWI4A_.SDF -o open.xlsx
$PY -c 'import openpyxl, sys; b = openpyxl.load_workbook(sys.argv[1]); b.worksheets[0]["D7"] = 6.4; b.save(sys.argv[1])' \
    "$E2E_WORK/open.xlsx" || fail "openpyxl could not edit the export"
start_in_shell XDG_STATE_HOME="$E2E_TMP/state"
open_list w i -- 4 a
refused 0 import KLWI4A_.SDF open.xlsx --dry-run
since=$(holder_since "$E2E_WORK/KLWI4A_.SDF")
holder="$(id -un) since $(date -d "@$since" +%H:%M) on $(hostname)"
said "KLWI4A_.SDF: the list is open by $holder; the dry run shows the changes against the list as last saved"
said "Anna van der Berg  A  ? → 6.4"
said "KLWI4A_.SDF: a dry run; the list is not changed"
refused 1 import KLWI4A_.SDF open.xlsx
told "kwanto-list: KLWI4A_.SDF: the list is open by $holder; leave it there first. Nothing is changed"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop

# ---- the same in LibreOffice, saved as .ods ----------------------------------
taken export KLWI4A_.SDF -o lo.xlsx
# The list gives Anna her A after the export; LibreOffice gives her another.
printf 'Leerlingnummer;Cijfer\r\n20233;7\r\n' >"$E2E_WORK/anna.csv"
taken import KLWI4A_.SDF anna.csv --work A
in_lo lo.xlsx lo.ods '[["set", "D7", 6], ["set", "D6", 6.1], ["set", "I1", "Toets H3"],
    ["set", "I5", 40], ["set", "I6", 0], ["set", "I7", 22], ["set", "I8", 20],
    ["set", "K4", "Opmerking"], ["set", "K6", "inhalen"]]'
# The conflict is told from the hidden sheet, which the .ods kept.
refused 1 import KLWI4A_.SDF lo.ods --points 40
said "conflict: Anna van der Berg  A  7.0 in the list, 6.0 in the spreadsheet, ? at the export"
said "lo.ods: column K (Opmerking) skipped: no grades"
# 40, 0, 22 and 20 of 40 with the n-term 1: 10.0, 1.0, 1 + 4.95 = 5.95 -> 6.0
# and 5.5.
taken import KLWI4A_.SDF lo.ods --points 40 --force
said "Daan de Boer  A  5.2 → 6.1"
expect_student 20231 "20231,Zoë Jansen,,90,55,100"
expect_student 20232 "20232,Daan de Boer,,61,100,10"
expect_student 20233 "20233,Anna van der Berg,,60,33,60"
expect_student x20234 "x20234,Piet Puk,,60,78,55"
# LibreOffice's own .xlsx of the export reads as well; its points, brought in
# already, are work C again and change nothing.
in_lo lo.ods lo-opnieuw.xlsx '[["set", "D5", 9.5]]'
refused 0 import KLWI4A_.SDF lo-opnieuw.xlsx --points 40 --dry-run
said "Zoë Jansen  A  9.0 → 9.5"
# An .ods without the hidden sheet: told, and every difference is taken.
in_lo lo.ods zonder.ods '[["remove-sheet", "kwanto-list"]]'
refused 1 import KLWI4A_.SDF zonder.ods
told "kwanto-list: zonder.ods: the .ods file lost the hidden sheet \"kwanto-list\" that records the list as exported: conflicts cannot be told"

# ---- grades of one work for the school's system, and back --------------------
cp "$E2E_WORK/KLWI4A_.SDF" "$E2E_TMP/before-results"
taken export KLWI4A_.SDF --format results --work "Toets H2" -o toets-h2.csv
printf '\xef\xbb\xbfLeerlingnummer;Naam;Cijfer\r\n20231;Zoë Jansen;5,5\r\n20232;Daan de Boer;10,0\r\n20233;Anna van der Berg;3,3\r\n' \
    >"$E2E_TMP/results.csv"
cmp -s "$E2E_TMP/results.csv" "$E2E_WORK/toets-h2.csv" || fail "the results file: $(cat -A "$E2E_WORK/toets-h2.csv")"
told "kwanto-list: KLWI4A_.SDF: Piet Puk is left out: a label that starts with x has no grade for the school"
# An open grade goes out empty and stays open when the file comes back.
taken export KLWI4A_.SDF --format results --work A
grep -qxF $'20233;Anna van der Berg;6,0\r' "$E2E_TMP/out" || fail "work A's results: $(cat -A "$E2E_TMP/out")"
for work in A B C; do
    taken export KLWI4A_.SDF --format results --work $work -o uit-$work.csv
    taken import KLWI4A_.SDF uit-$work.csv --work $work
    said "KLWI4A_.SDF: nothing to change"
    taken export KLWI4A_.SDF --format results --work $work -o uit-$work.xlsx
    taken import KLWI4A_.SDF uit-$work.xlsx --work $work
    said "KLWI4A_.SDF: nothing to change"
done
cmp -s "$E2E_TMP/before-results" "$E2E_WORK/KLWI4A_.SDF" || fail "the results' round trip changed the list"
$PY - "$E2E_WORK/uit-B.xlsx" <<'PY' || fail "openpyxl read the results workbook otherwise"
import openpyxl, sys
rows = [[c.value for c in r] for r in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows()]
assert rows == [["Leerlingnummer", "Naam", "Cijfer"], ["20231", "Zoë Jansen", 5.5],
                ["20232", "Daan de Boer", 10], ["20233", "Anna van der Berg", 3.3]], rows
PY
# The school's system saved it as .ods: it comes back the same.
in_lo uit-B.xlsx uit-B.ods '[]'
taken import KLWI4A_.SDF uit-B.ods --work B
said "KLWI4A_.SDF: nothing to change"
refused 1 export KLWI4A_.SDF --format results --work Z

# ---- a late student with the school's number ---------------------------------
taken add KLWI4A_.SDF "Noor Bos" --number 20235
said "KLWI4A_.SDF: Noor Bos has the label 20235"
expect_student 20235 "20235,Noor Bos,,0,0,0"
refused 1 add KLWI4A_.SDF "Sem Bakker" --number 20235
told "kwanto-list: KLWI4A_.SDF: the label 20235 is that of Noor Bos already: nothing is changed"
# Without --number: no label is a number of up to three digits, so the count
# of students plus one, as the help says.
taken add KLWI4A_.SDF "Sem Bakker"
said "KLWI4A_.SDF: Sem Bakker has the label 6"
list add --help | tr '\n' ' ' | grep -qF "or the number of students plus one where no label is such a number" ||
    fail "the help of add does not say how a NAME is numbered"
exit 0
