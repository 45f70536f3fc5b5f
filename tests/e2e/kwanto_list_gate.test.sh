# kwanto-list writes nothing that the program would read otherwise, and
# nothing that loses what a list holds: a roster whose student numbers start
# with three dashes gives a list that the program opens with every student;
# 'add' on a list that a save would cut is refused and leaves it byte for
# byte, --force writes it with the list as it was in the .BAK, and a later
# 'add' leaves that .BAK as it is.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"

run() { # STATUS COMMAND...
    local want=$1 status=0
    shift
    "$K" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    err=$(cat "$E2E_TMP/err")
    [ "$status" = "$want" ] || fail "kwanto-list $* gave $status, not $want: $err"
}

# A student number of three dashes would be the separator that ends the
# students: it becomes no label, and that is told with the roster's line.
printf 'Nummer;Naam\n---;Eva Smit\n---7;Jan Bos\n3;Piet Vos\n' >dashes.csv
run 0 new ne 3b dashes.csv
[ "$(sed -n '10,12p' KLNE3B_.SDF | tr -d '\r')" = $',Eva Smit,\n7,Jan Bos,\n3,Piet Vos,' ] ||
    fail "the students of a roster with dashes: $(cat -A KLNE3B_.SDF)"
[ "$err" = 'kwanto-list: dashes.csv: line 2: the label "---" starts with three dashes, which end the students of a list: written with no label
kwanto-list: dashes.csv: line 3: the label "---7" starts with three dashes, which end the students of a list: written as "7"' ] ||
    fail "the mended labels were not told: $err"

start_kwanto
choose_list N E -- 3 B
wait_for "INGELEZEN"
wait_for "  3 LEERLINGEN"
send_keys Enter
wait_for "Maak een keuze"

# A list that a save would cut: a SCHOOL text of 40 characters, a name of
# 38, notes after the closing line.
school=$(printf 'S%.0s' $(seq 1 40))
name=$(printf 'N%.0s' $(seq 1 38))
printf 'SCHOOL:%s\r\nCURSUS:2023\r\nDOCENT:X\r\nVAK:NE\r\nKLAS:4A_\r\nWERK:,,,T\r\nWEGING:,,,1\r\nDATUM:01/01/24,,,02/01/24\r\n---\r\n1,%s,,75\r\n---\r\nnotities van de docent\r\n' \
    "$school" "$name" >KLNE4A_.SDF
cp KLNE4A_.SDF original
run 1 add KLNE4A_.SDF "Noor"
cmp -s original KLNE4A_.SDF || fail "a refused add changed the list"
[ ! -e KLNE4A_.BAK ] || fail "a refused add made a .BAK"
ls -A | grep -q '^\.KLNE4A_' && fail "a refused add left a hidden file"
for lost in "KLNE4A_.SDF:1: the SCHOOL text \"$school\" has 40 characters" \
    "KLNE4A_.SDF:10: the name \"$name\" has 38 characters" \
    "KLNE4A_.SDF:12: the text after the closing separator line is not read"; do
    grep -qF "kwanto-list: $lost" <<<"$err" || fail "the refusal did not name \"$lost\": $err"
done
grep -qF 'nothing is changed (--force writes it all the same' <<<"$err" ||
    fail "the refusal did not say how to write it all the same: $err"

run 0 add --force KLNE4A_.SDF "Noor"
cmp -s original KLNE4A_.BAK || fail "with --force the .BAK is not the list as it was"
grep -qF "kwanto-list: KLNE4A_.SDF:12: lost with --force: the text after the closing" <<<"$err" ||
    fail "--force did not tell what went: $err"
tr -d '\r' <KLNE4A_.SDF | grep -qx '2,Noor,,0' || fail "the forced add: $(cat -A KLNE4A_.SDF)"

# The list now loses nothing; the .BAK still holds what it lost, and stays.
run 0 add KLNE4A_.SDF "Daan"
cmp -s original KLNE4A_.BAK || fail "a second add wrote over the .BAK that held what the first lost"
[ "$err" = "kwanto-list: KLNE4A_.SDF: KLNE4A_.BAK still holds what an earlier write of the list lost: it is kept as it is, and no new .BAK is made" ] ||
    fail "the kept .BAK was not told: $err"
tr -d '\r' <KLNE4A_.SDF | grep -qx '3,Daan,,0' || fail "the second add: $(cat -A KLNE4A_.SDF)"

# Names of characters that show as nothing, and blanks inside a name: an add
# writes every line it did not change back byte for byte.
printf 'SCHOOL:A\r\nCURSUS:\r\nDOCENT:\r\nVAK:NE\r\nKLAS:5A_\r\nWERK:,,,T\r\nWEGING:,,,1\r\nDATUM:01/01/24,,,02/01/24\r\n--------------------\r\n1,\xe2\x80\x8b,,5\r\n2,\xcc\x81,,6\r\n3,a \xe2\x80\x8b b,,7\r\n4,\xc3\xa9  \xc2\xa0 x,,8\r\n--------------------\r\n' >KLNE5A_.SDF
sed -n '10,13p' KLNE5A_.SDF >students.before
run 0 add KLNE5A_.SDF "Piet"
sed -n '10,13p' KLNE5A_.SDF | cmp -s - students.before ||
    fail "add changed names it did not touch: $(sed -n '10,14p' KLNE5A_.SDF | cat -A)"
