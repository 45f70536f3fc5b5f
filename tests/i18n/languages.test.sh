#!/usr/bin/env bash
# The commands speak the language the environment chooses: the --help of
# every command and an error of each, in English under C and in Dutch in a
# Dutch locale, with LANGUAGE, LC_ALL, LC_MESSAGES and LANG taking their
# usual turns; and the Dutch catalogue of the build tree is the one used.
set -uo pipefail
: "${KWANTO_BIN:?}" "${KWANTO_LIST_BIN:?}" "${KWANTO_PRINTER_BIN:?}" "${KWANTO_LOCALEDIR:?}"
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$here/dutch_locale.sh"
dutch_locale "$tmp/locales" || exit 77
nl=$DUTCH_LOCALE
export KWANTO_DRIVE_C=$tmp/C
# glibc keeps what newlocale splits of LOCPATH (see lsan.supp).
export LSAN_OPTIONS=suppressions=$here/lsan.supp
status=0
fail() { echo "FAIL: $*"; status=1; }

# run ENV... -- COMMAND...: the command with only these locale variables set;
# its output (standard output and error) in $said, its status in $rc.
run() {
    local env=()
    while [ "$1" != -- ]; do env+=("$1"); shift; done
    shift
    said=$(cd "$tmp/work" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "${env[@]}" "$@" </dev/null 2>&1)
    rc=$?
}

# expect STATUS TEXT ENV... -- COMMAND...: the command ends with STATUS and
# its output holds TEXT.
expect() {
    local want=$1 text=$2
    shift 2
    run "$@"
    local what="${*}"
    [ "$rc" = "$want" ] || fail "$what: exit status $rc, not $want: $said"
    [[ $said == *"$text"* ]] || fail "$what: no \"$text\" in: $said"
}

mkdir -p "$tmp/work"
english=(LC_ALL=C --)
dutch=(LANG="$nl" --)

# Every --help and one error of each command, in both languages.
while IFS='#' read -r code english_text dutch_text command; do
    [ -n "$code" ] || continue
    read -r -a words <<<"$command"
    case ${words[0]} in
    kwanto) words[0]=$KWANTO_BIN ;;
    kwanto-list) words[0]=$KWANTO_LIST_BIN ;;
    kwanto-printer) words[0]=$KWANTO_PRINTER_BIN ;;
    esac
    expect "$code" "$english_text" "${english[@]}" "${words[@]}"
    expect "$code" "$dutch_text" "${dutch[@]}" "${words[@]}"
done <<'CASES'
0#Usage: kwanto [DIR | -C DIR | --check-config | --help | --version]#Gebruik: kwanto [MAP | -C MAP | --check-config | --help | --version]#kwanto --help
0#Exit status: 0 when every change is in its list#Afsluitwaarde: 0 wanneer elke wijziging in haar lijst staat#kwanto --help
2#kwanto: unknown option '--colour'; usage: kwanto [DIR | -C DIR | --check-config | --help | --version]#kwanto: onbekende optie '--colour'; gebruik: kwanto [DIR | -C DIR | --check-config | --help | --version]#kwanto --colour
2#kwanto: standard input and output are not a terminal#kwanto: standaardinvoer en -uitvoer zijn geen terminal#kwanto
0#Usage: kwanto-printer [OPTION]...#Gebruik: kwanto-printer [OPTIE]...#kwanto-printer --help
2#kwanto-printer: --port takes parallel, serial or file, not 'usb'#kwanto-printer: --port neemt parallel, serial of file, niet 'usb'#kwanto-printer --port usb
0#  page length    66 lines#  paginalengte   66 regels#kwanto-printer
0#Usage: kwanto-list COMMAND [ARGUMENT]...#Gebruik: kwanto-list OPDRACHT [ARGUMENT]...#kwanto-list --help
0#Usage: kwanto-list new [OPTION]... SUBJECT CLASS [ROSTER]#Gebruik: kwanto-list new [OPTIE]... VAK KLAS [ROOSTER]#kwanto-list new --help
0#Usage: kwanto-list add LIST NAME...#Gebruik: kwanto-list add LIJST NAAM...#kwanto-list add --help
0#Usage: kwanto-list export [OPTION]... LIST#Gebruik: kwanto-list export [OPTIE]... LIJST#kwanto-list export --help
0#Usage: kwanto-list show LIST#Gebruik: kwanto-list show LIJST#kwanto-list show --help
0#Usage: kwanto-list check LIST...#Gebruik: kwanto-list check LIJST...#kwanto-list check --help
2#kwanto-list: unknown command 'sort' (try 'kwanto-list --help')#kwanto-list: onbekende opdracht 'sort' (probeer 'kwanto-list --help')#kwanto-list sort
2#kwanto-list: the class '3b-x' must be 1 to 3 letters or digits#kwanto-list: de klas '3b-x' moet 1 tot 3 letters of cijfers zijn#kwanto-list new ne 3b-x
CASES

# What the commands say about the lists they make, in both languages.
expect 0 "KLNE3B_.SDF: 0 students, class 3B_, subject NE" "${english[@]}" "$KWANTO_LIST_BIN" new ne 3b
expect 1 "KLNE3B_.SDF: the list exists already; nothing is written" "${english[@]}" "$KWANTO_LIST_BIN" new ne 3b
expect 1 "KLNE3B_.SDF: de lijst bestaat al; er wordt niets geschreven" "${dutch[@]}" "$KWANTO_LIST_BIN" new ne 3b
expect 0 "KLNE3B_.SDF: 1 leerling toegevoegd aan de 0 die er waren" "${dutch[@]}" "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Eva Smit"
expect 0 "KLNE3B_.SDF: 2 leerlingen toegevoegd aan de 1 die er was" "${dutch[@]}" "$KWANTO_LIST_BIN" add KLNE3B_.SDF Daan Noor
expect 0 "KLNE3B_.SDF: 2 students added to the 3 there were" "${english[@]}" "$KWANTO_LIST_BIN" add KLNE3B_.SDF Sem Lotte
expect 0 "KLNE3B_.SDF: kwanto laadt de lijst zonder verlies: 5 leerlingen, 0 werken" "${dutch[@]}" "$KWANTO_LIST_BIN" check KLNE3B_.SDF

# Numbers that a person reads have the decimal comma in Dutch, the point in
# English; the CSV export keeps its point in either.
cp "$here/../e2e/fixtures/KLNE3B_.SDF" "$tmp/work/"
expect 0 "│ Leerling Een   │            │        8,0 │  8,00 │    8 │" LANG="$nl" -- "$KWANTO_LIST_BIN" show KLNE3B_.SDF
expect 0 "│    │ Klasgemiddelde │            │       8,00 │" LANG="$nl" -- "$KWANTO_LIST_BIN" show KLNE3B_.SDF
expect 0 "│ Leerling Een   │            │        8.0 │  8.00 │    8 │" LC_ALL=C.UTF-8 -- "$KWANTO_LIST_BIN" show KLNE3B_.SDF
expect 0 "1,Leerling Een,,,8.0,8.00,8" LANG="$nl" -- "$KWANTO_LIST_BIN" export KLNE3B_.SDF
# The changes import shows take the language's mark as well.
(cd "$tmp/work" && LC_ALL=C "$KWANTO_LIST_BIN" export KLNE3B_.SDF -o cijfers.csv &&
    sed -i 's/^1,Leerling Een,,,8\.0/1,Leerling Een,,6.5,7.5/' cijfers.csv) || fail "no export to change"
expect 0 "Leerling Een  A  - → 6,5" LANG="$nl" -- "$KWANTO_LIST_BIN" import --dry-run KLNE3B_.SDF cijfers.csv
expect 0 "Leerling Een  B  8,0 → 7,5" LANG="$nl" -- "$KWANTO_LIST_BIN" import --dry-run KLNE3B_.SDF cijfers.csv
expect 0 "Leerling Een  B  8.0 → 7.5" LC_ALL=C.UTF-8 -- "$KWANTO_LIST_BIN" import --dry-run KLNE3B_.SDF cijfers.csv
# A workbook written in a Dutch locale is the same workbook: its XML has no
# decimal comma (the numeric locale stays C for the libraries).
expect 0 "" LANG="$nl" -- "$KWANTO_LIST_BIN" export KLNE3B_.SDF -o "$tmp/nl.xlsx"
expect 0 "" LC_ALL=C.UTF-8 -- "$KWANTO_LIST_BIN" export KLNE3B_.SDF -o "$tmp/en.xlsx"
python3 - "$tmp/nl.xlsx" "$tmp/en.xlsx" <<'PY' || fail "the workbook of a Dutch locale differs from the English one"
import re, sys, zipfile
sheets = [zipfile.ZipFile(p).read("xl/worksheets/sheet1.xml").decode() for p in sys.argv[1:]]
widths = re.findall(r'width="([^"]*)"', sheets[0])
if not widths or any("," in w for w in widths) or sheets[0] != sheets[1]:
    print("widths in the Dutch workbook:", widths)
    sys.exit(1)
PY

# Which variable chooses: LANGUAGE over the locale, LC_ALL over LC_MESSAGES
# over LANG, and no translation at all in the C locale (as gettext has it).
while IFS='|' read -r language settings; do
    [ -n "$language" ] || continue
    read -r -a env <<<"${settings//NL/$nl}"
    run "${env[@]}" -- "$KWANTO_LIST_BIN" --help
    case $language in
    nl) [[ $said == "Gebruik: kwanto-list"* ]] || fail "${env[*]}: not Dutch: ${said%%$'\n'*}" ;;
    en) [[ $said == "Usage: kwanto-list"* ]] || fail "${env[*]}: not English: ${said%%$'\n'*}" ;;
    esac
done <<'CASES'
nl|LANG=NL
nl|LC_MESSAGES=NL
nl|LC_ALL=NL
nl|LANG=C.UTF-8 LANGUAGE=nl
nl|LANG=NL LANGUAGE=fr:nl
en|LANG=NL LC_MESSAGES=C
en|LANG=NL LC_ALL=C
en|LANG=NL LANGUAGE=en
en|LC_ALL=C LANGUAGE=nl
en|LANG=C
CASES

# The catalogue comes from KWANTO_LOCALEDIR: without one there, English.
run LANG="$nl" KWANTO_LOCALEDIR="$tmp/none" -- "$KWANTO_LIST_BIN" --help
[[ $said == "Usage: kwanto-list"* ]] || fail "without a catalogue: ${said%%$'\n'*}"

[ $status -eq 0 ] && echo "ok: the commands in English and in Dutch"
exit $status
