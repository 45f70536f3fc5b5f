# kwanto-list on the command line: a table of rosters for 'new' (each refused
# case writes nothing), 'add' up to the limit, 'export' to each format, and
# the exit status and the one line of every wrong command line.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"

# run STATUS COMMAND...: runs kwanto-list, expects the exit status; its output
# is in $out and $err.
run() {
    local want=$1 status=0
    shift
    "$K" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    out=$(cat "$E2E_TMP/out")
    err=$(cat "$E2E_TMP/err")
    [ "$status" = "$want" ] || fail "kwanto-list $* gave $status, not $want: $err"
}

# Rosters: the file, the class, the exit status, the student lines of the list
# (or nothing: the list must not exist).
forty_one=$(for i in $(seq 1 41); do echo "Leerling $i"; done)
roster_case() { # name class status expected-students
    rm -f KL*.SDF
    run "$3" new ne "$2" "$1"
    if [ "$3" = 0 ]; then
        got=$(sed -n '10,$p' KLNE*.SDF | tr -d '\r' | sed -e '$d' -e 's/,$//')
        [ "$got" = "$4" ] || fail "roster $1: the list holds
$got
not
$4"
    else
        ! ls KL*.SDF >/dev/null 2>&1 || fail "roster $1 was refused, yet a list was written"
    fi
}
printf 'Roepnaam,Achternaam\r\n"Anne, Marie",Vos\r\n"Jan ""JJ""",Bos\r\n' >quotes.csv
roster_case quotes.csv 3b 0 $'1,Anne Marie Vos\n2,Jan JJ Bos'
grep -q 'quotes.csv: line 2: the name "Anne, Marie Vos" holds characters a list cannot' \
    "$E2E_TMP/err" || fail "the comma in a name was not told: $(cat "$E2E_TMP/err")"
printf '\xef\xbb\xbfNummer\tVoornaam\tNaam\tE-mail\n\n7\tNo\xc3\xabl\tVos\tn@x.nl\n\n' >bom.tsv
roster_case bom.tsv 3b 0 '7,Noël Vos'
printf 'Zo\xeb de Wit\nDaan\n\n' >plain.txt
roster_case plain.txt 3b 0 $'1,Zoë de Wit\n2,Daan'
# A new list is UTF-8 where a name needs it, and keeps a letter that code page
# 437 lacks; with --cp437 the letter becomes its nearest one, and that is told.
printf 'Ru\xc5\x9fen \xc3\x87elik\nZo\xc3\xab\n' >utf8.txt
roster_case utf8.txt 3b 0 $'1,Ruşen Çelik\n2,Zoë'
run 0 check KLNE3B_.SDF
run 0 export KLNE3B_.SDF
grep -q $'^1,Ruşen Çelik,,,\r$' <<<"$out" || fail "the export lost the list's own letters: $out"
rm -f KLNE3B_.SDF
run 0 new ne 3b utf8.txt --cp437
[ "$(sed -n '10,11p' KLNE3B_.SDF | tr -d '\r')" = $'1,Rusen \x80elik,\n2,Zo\x89,' ] ||
    fail "new --cp437: $(cat -A KLNE3B_.SDF)"
[ "$err" = 'kwanto-list: utf8.txt: line 1: the name "Ruşen Çelik" has letters that code page 437 lacks: written as "Rusen Çelik"' ] ||
    fail "new --cp437 did not tell the nearest letter: $err"
printf 'Daan\n' >ascii.txt
roster_case ascii.txt 3b 0 '1,Daan'
run 0 add KLNE3B_.SDF "Zoë"
[ "$(sed -n '11p' KLNE3B_.SDF | tr -d '\r')" = '2,Zoë,' ] || fail "add to an ASCII list: $(cat -A KLNE3B_.SDF)"
printf '301;Eva;Smit\n302;Jan;Bos\n' >noheader.csv
roster_case noheader.csv 3b 0 $'301,Eva Smit\n302,Jan Bos'
# A name too long keeps its surname: the first names become initials, or
# go where the initials do not fit either.
printf 'Roepnaam;Tussenvoegsel;Achternaam\nMarie-Anne Jacqueline;de;Vries\nAnne-Sophie;van;Oldenbarnevelt\n' >long.csv
roster_case long.csv 3b 0 $'1,M.-A.J. de Vries\n2,van Oldenbarnevelt'
grep -q 'long.csv: line 3: the name "Anne-Sophie van Oldenbarnevelt" has 30 characters, the list holds 20: shortened to "van Oldenbarnevelt"' \
    "$E2E_TMP/err" || fail "the shortened name was not told: $(cat "$E2E_TMP/err")"
# Only a surname too long by itself is cut; cut before a blank, it ends
# without it, in the list and in the message.
printf 'Roepnaam;Achternaam\nJan;Abcdefghij Klmnopqr Tuv\n' >blank20.csv
roster_case blank20.csv 3b 0 '1,Abcdefghij Klmnopqr'
[ "$err" = 'kwanto-list: blank20.csv: line 2: the name "Jan Abcdefghij Klmnopqr Tuv" has 27 characters, the list holds 20: shortened to "Abcdefghij Klmnopqr"' ] ||
    fail "the surname cut before a blank: $err"
echo "$forty_one" >fortyone.txt
roster_case fortyone.txt 3b 1
[ "$err" = "kwanto-list: the roster has more than 40 students, more than a list holds: nothing is written" ] ||
    fail "41 students: $err"
printf 'Roepnaam;Klas\nEva;4A\n' >otherclass.csv
roster_case otherclass.csv 3b 1
[ "$err" = "kwanto-list: $E2E_WORK/otherclass.csv: the roster has no student of class 3B (classes in it: 4A)" ] ||
    fail "no student of the class: $err"
# A school's roster of thousands: 'new' stops at the class's 41st student,
# and what lies beyond it (here a line no roster has) is never read. A class
# column whose students come after the first rows is read through to its end.
long_line=$(head -c 9000 /dev/zero | tr '\0' x)
{ echo "$forty_one"; seq 1 3000 | sed 's/^/Leerling /'; echo "$long_line"; } >school.txt
roster_case school.txt 3b 1
[ "$err" = "kwanto-list: the roster has more than 40 students, more than a list holds: nothing is written" ] ||
    fail "41 students of a long roster: $err"
# The head of a long roster settles it where the rest cannot change its first
# rows: a NUL byte after them is not looked for. Letters beyond ASCII without
# the UTF-8 mark are read with the whole file (a later byte may make it
# Windows-1252), and refused the same.
{ echo "$forty_one"; seq 1 3000 | sed 's/^/Leerling /'; printf 'Zo\0\n'; } >school-nul.txt
roster_case school-nul.txt 3b 1
[ "$err" = "kwanto-list: the roster has more than 40 students, more than a list holds: nothing is written" ] ||
    fail "41 students of a long roster with a NUL byte after them: $err"
{ echo 'Zoë Jansen'; echo "$forty_one"; seq 1 3000 | sed 's/^/Leerling /'; printf 'Zo\xeb\n'; } >school-1252.txt
roster_case school-1252.txt 3b 1
[ "$err" = "kwanto-list: the roster has more than 40 students, more than a list holds: nothing is written" ] ||
    fail "41 students of a long roster in Windows-1252: $err"
{
    echo 'Naam;Klas'
    seq 1 41 | sed 's/^/Leerling /; s/$/;3B/'
    seq 1 100 | sed 's/^/Ander /; s/$/;4A/'
    echo "$long_line;4A"
} >school.csv
roster_case school.csv 3b 1
[ "$err" = "kwanto-list: the roster has more than 40 students of class 3B, more than a list holds: nothing is written" ] ||
    fail "41 students of class 3B: $err"
{ echo 'Naam;Klas'; seq 1 300 | sed 's/^/Ander /; s/$/;4A/'; echo 'Eva Smit;3B'; echo 'Jan Bos;3b'; } >late.csv
roster_case late.csv 3b 0 $'1,Eva Smit\n2,Jan Bos'
[ "$err" = "kwanto-list: took 2 of the roster's 302 students: the rows of class 3B" ] ||
    fail "the class after the first rows: $err"
roster_case missing.csv 3b 2
: >empty.csv
roster_case empty.csv 3b 1

# An existing list is never replaced, also when its name differs in case.
rm -f KL*.SDF
run 0 new ne 3b plain.txt
mv KLNE3B_.SDF klne3b_.sdf
before=$(md5sum <klne3b_.sdf)
run 1 new NE 3B quotes.csv
[ "$(md5sum <klne3b_.sdf)" = "$before" ] || fail "new changed an existing list"
! [ -e KLNE3B_.SDF ] || fail "new wrote beside an existing list"
rm -f klne3b_.sdf

# --dir, the header texts, a one-letter subject; no roster: no students yet.
mkdir lists
run 0 new n 1 --dir lists --school "'s-Gravenzande" --course 2024/25 --teacher "Zoë B."
[ -f lists/KLN_1__.SDF ] || fail "new --dir did not write lists/KLN_1__.SDF"
# The program starts a header text at its first letter or digit: the list
# holds the text as the program reads and writes it back, and that is told.
[ "$(sed -n 1,3p lists/KLN_1__.SDF | tr -d '\r')" = $'SCHOOL:s-Gravenzande\nCURSUS:2024/25\nDOCENT:Zoë B.' ] ||
    fail "the header texts: $(sed -n 1,3p lists/KLN_1__.SDF)"
[[ $err == *'kwanto-list: --school: kwanto starts the text at its first letter or digit: written as "s-Gravenzande"'* ]] ||
    fail "the header text's first letter was not told: $err"
run 0 new n 2 plain.txt --dir lists --school "'s-Gravenzande"
run 0 check lists/KLN_2__.SDF
# Blanks at either end or doubled are tidied without a word.
run 0 new n 3 plain.txt --dir lists --school " Lyceum  Oost "
[ "$(sed -n 1p lists/KLN_3__.SDF | tr -d '\r')" = 'SCHOOL:Lyceum Oost' ] ||
    fail "the school with blanks: $(sed -n 1p lists/KLN_3__.SDF)"
[ -z "$err" ] || fail "blanks in a header text were told: $err"
run 2 new n 1 --school "Scholengemeenschap Oost" --dir lists

# add: names get the next numbers; past 40 nothing changes.
run 0 add lists/KLN_1__.SDF "Eva Smit" "Jan Bos"
[ "$(sed -n '10,11p' lists/KLN_1__.SDF | tr -d '\r')" = $'1,Eva Smit,\n2,Jan Bos,' ] ||
    fail "add: $(cat -A lists/KLN_1__.SDF)"
run 0 check lists/KLN_1__.SDF
before=$(md5sum <lists/KLN_1__.SDF)
run 1 add lists/KLN_1__.SDF --roster fortyone.txt
[ "$err" = "kwanto-list: lists/KLN_1__.SDF: the list has 2 students; the roster has more than 38 more, more than the 40 a list holds: nothing is changed" ] ||
    fail "add past 40: $err"
[ "$(md5sum <lists/KLN_1__.SDF)" = "$before" ] || fail "a refused add changed the list"
run 0 add lists/KLN_1__.SDF --roster noheader.csv
[ "$(sed -n '12,13p' lists/KLN_1__.SDF | tr -d '\r')" = $'301,Eva Smit,\n302,Jan Bos,' ] ||
    fail "add --roster: $(cat -A lists/KLN_1__.SDF)"
run 2 add lists/KLXX.SDF "Eva"

# export of the demo class to each format.
copy_fixture KLWI4A_.SDF
run 0 export KLWI4A_.SDF
[ "$(printf '%s\n' "$out" | sed -n 4p)" = $'Nummer,Naam,Extra,A,B,Gemiddelde,Afgerond\r' ] ||
    fail "export to standard output: $out"
run 0 export KLWI4A_.SDF -o nl.csv --format csv-nl
[ "$(head -c3 nl.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "csv-nl has no BOM"
run 0 export KLWI4A_.SDF -o book.xlsx
[ "$(head -c2 book.xlsx)" = PK ] || fail "book.xlsx is no workbook"
"$K" export KLWI4A_.SDF --format xlsx -o - >stdout.xlsx || fail "the workbook to standard output failed"
cmp -s stdout.xlsx book.xlsx || [ "$(head -c2 stdout.xlsx)" = PK ] ||
    fail "the workbook did not go to standard output"
run 2 export KLWI4A_.SDF -o grades.ods
run 2 export KLWI4A_.SDF -o /nonexistent/dir/x.csv

# Wrong command lines: one line on standard error, status 2.
for args in "" "bogus" "new" "add X" "export" "show" "check" "new NEE 3B" "export X --format ods" \
    "show X --bogus"; do
    # shellcheck disable=SC2086
    run 2 $args
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ $err == "kwanto-list: "* ]] ||
        fail "kwanto-list $args: not one line: $err"
done
run 0 --help
[[ $out == "Usage: kwanto-list COMMAND"* ]] || fail "--help: $out"
for command in new add export show check; do
    run 0 "$command" --help
    [[ $out == "Usage: kwanto-list $command"* ]] || fail "$command --help: $out"
done
run 0 --version
[[ $out == "kwanto-list "* ]] || fail "--version: $out"

# check: the exit status and the file:line form of its findings.
run 0 check KLWI4A_.SDF
[ "$out" = "KLWI4A_.SDF: kwanto loads the list without loss: 3 students, 2 works" ] || fail "check: $out"
sed 's/^2,Bram Jansen,/2,Bram Jansen-van den Hoogenband,/' KLWI4A_.SDF >KLWI4B_.SDF
run 1 check KLWI4A_.SDF KLWI4B_.SDF
[ "$out" = 'KLWI4A_.SDF: kwanto loads the list without loss: 3 students, 2 works
KLWI4B_.SDF:11: the name "Bram Jansen-van den Hoogenband" has 30 characters: the list keeps the first 20 ("Bram Jansen-van den "), the rest is gone at the next save' ] ||
    fail "check of a long name: $out"
head -9 KLWI4A_.SDF >KLWI4C_.SDF
for i in $(seq 1 41); do printf '%s,Leerling %s,\r\n' "$i" "$i" >>KLWI4C_.SDF; done
printf -- '--------------------\r\n' >>KLWI4C_.SDF
run 1 check KLWI4C_.SDF
[[ $out == *'KLWI4C_.SDF:50: a 41st student: "MEER DAN 40 LEERLINGEN !!!": the program refuses the list (FOUT NUMMER 106)'* ]] ||
    fail "check of 41 students: $out"
run 1 show KLWI4C_.SDF
[ "$err" = "kwanto-list: KLWI4C_.SDF: kwanto refuses the list (FOUT NUMMER 106): more than 40 students" ] ||
    fail "show of a refused list: $err"
# A list is named whatever the case of its letters, as the program finds it:
# also for check, and for add to a list that has no students yet.
run 0 check klwi4a_.sdf
[ "$out" = "klwi4a_.sdf: kwanto loads the list without loss: 3 students, 2 works" ] ||
    fail "check of a list named in small letters: $out"
run 0 new n 4 --dir lists
run 0 add lists/kln_4__.sdf "Eva Smit"
[ "$(sed -n '10p' lists/KLN_4__.SDF | tr -d '\r')" = '1,Eva Smit,' ] ||
    fail "add to an empty list named in small letters: $(cat -A lists/KLN_4__.SDF)"
run 2 check KLWI4A_.SDF nothere.SDF
run 2 check lists
