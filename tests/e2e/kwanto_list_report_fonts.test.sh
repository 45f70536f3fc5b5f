# kwanto-list report where fontconfig finds no font at all: pango would lay
# the text out as boxes and the PDF would hold no text. The report fails with
# exit status 2 and the reason, and leaves no file: none where there was
# none, the old one as it was, nothing on standard output. With the machine's
# own fonts the same command makes the PDF, its text read back by pdftotext.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"

printf '%s\r\n' SCHOOL: CURSUS: DOCENT: VAK:WI KLAS:4A_ "WERK:,,,Werk 1" "WEGING:,,,1" \
    "DATUM:12/09/23,,,12/09/23" -------------------- "1021,Zoë Jansen,,68" \
    "1023,Daan de Boer,,55" -------------------- >KLWI4A_.SDF

# A configuration of fontconfig without any folder of fonts.
mkdir -p "$E2E_TMP/fonts/cache"
cat >"$E2E_TMP/fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$E2E_TMP/fonts/cache</cachedir></fontconfig>
CONF
fontless() { FONTCONFIG_FILE=$E2E_TMP/fonts/fonts.conf "$K" "$@"; }
reason="kwanto-list: the PDF cannot be made: no font is found for its text: fontconfig finds none (install one, such as fonts-dejavu-core)"

# expect_failure WHAT ARG...: exit status 2 and the reason, alone.
expect_failure() {
    local what=$1 status=0
    shift
    fontless "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 2 ] || fail "$what: status $status: $(cat "$E2E_TMP/err")"
    [ "$(cat "$E2E_TMP/err")" = "$reason" ] || fail "$what said: $(cat "$E2E_TMP/err")"
}

expect_failure "a new file" report KLWI4A_.SDF -o rapport.pdf
[ ! -e rapport.pdf ] || fail "a PDF without fonts was left"
[ "$(ls -A | tr "\n" " ")" = "C KLWI4A_.SDF " ] || fail "the folder holds more than the list: $(ls -A)"

printf 'het vorige rapport\n' >oud.pdf
cp oud.pdf "$E2E_TMP/oud.pdf"
expect_failure "over an old file" report KLWI4A_.SDF -o oud.pdf
cmp oud.pdf "$E2E_TMP/oud.pdf" || fail "the old PDF was changed"

expect_failure "to standard output" report KLWI4A_.SDF -o -
[ ! -s "$E2E_TMP/out" ] || fail "standard output got $(wc -c <"$E2E_TMP/out") bytes"

# The machine's fonts: the report is made, its text there.
"$K" report KLWI4A_.SDF -o rapport.pdf 2>"$E2E_TMP/err" || fail "the report with fonts: $(cat "$E2E_TMP/err")"
pdftotext rapport.pdf - | grep -qF "Zoë Jansen" || fail "the PDF with fonts lacks its text"
