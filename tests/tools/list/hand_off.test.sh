#!/usr/bin/env bash
# The small kwanto-list is linked without the workbook and PDF libraries and
# hands a command that needs them to kwanto-list-full: an XLSX export made by
# the small command is the full command's workbook, and a copy of the small
# command without the full one beside it refuses with a message.
#
#   hand_off.test.sh BUILD_DIR
set -euo pipefail
build=$1
small=$build/kwanto-list
full=$build/kwanto-list-full
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The libraries that must not be mapped at the small command's start.
heavy='xlsxwriter|crypto|minizip|libz\.|libzip|expat|cairo|pango|glib|gobject|fontconfig|freetype|harfbuzz'
needed=$(readelf -d "$small" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "kwanto-list needs: $(echo $needed)"
if grep -Eq "$heavy" <<<"$needed"; then
    fail "kwanto-list is linked with a heavy library: $(grep -E "$heavy" <<<"$needed" | tr '\n' ' ')"
fi
readelf -d "$full" | grep -q 'xlsxwriter' || fail "kwanto-list-full is not linked with libxlsxwriter"

cd "$tmp"
printf 'Daan de Boer\nEva Smit\n' | "$small" new ne 3b - >/dev/null 2>&1 || fail "kwanto-list new"
"$small" export KLNE3B_.SDF -o small.xlsx || fail "export to XLSX through the small command"
"$full" export KLNE3B_.SDF -o full.xlsx || fail "export to XLSX through the full command"
[ "$(unzip -p small.xlsx xl/worksheets/sheet1.xml)" = "$(unzip -p full.xlsx xl/worksheets/sheet1.xml)" ] ||
    fail "the small command's workbook differs from the full one's"
unzip -p small.xlsx xl/sharedStrings.xml | grep -q 'Eva Smit' || fail "the workbook lacks the students"

# The exit status and the streams are the full command's own.
status=0
"$small" export KLNE3B_.SDF --format xlsx -o "$tmp/missing/x.xlsx" 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "a workbook to a folder that does not exist: exit $status, not 2"
grep -q '^kwanto-list: ' err.txt || fail "the full command's message did not reach standard error"

# CSV, --help and check stay in the small command: nothing is started.
"$small" export KLNE3B_.SDF -o small.csv || fail "export to CSV"
grep -q 'Eva Smit' small.csv || fail "the CSV lacks the students"

# Without the full command beside it, the small one refuses, exit 1.
cp "$small" alone
status=0
./alone export KLNE3B_.SDF -o alone.xlsx 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "the small command without the full one: exit $status, not 1"
grep -q 'not installed' err.txt || fail "no message that the full command is missing: $(cat err.txt)"
[ ! -e alone.xlsx ] || fail "a workbook was written without the full command"
./alone export KLNE3B_.SDF -o alone.csv || fail "the small command alone cannot export CSV"
echo "ok"
