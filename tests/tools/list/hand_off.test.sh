#!/usr/bin/env bash
# The small kwanto-list is linked without the workbook and PDF libraries and
# hands a command that needs them on: workbooks to kwanto-list-full (linked
# without cairo and pango), the PDF report to kwanto-list-pdf (linked without
# the workbook libraries). An XLSX export made by the small command is the
# full command's workbook, a report through either is kwanto-list-pdf's PDF,
# and a copy of the small command without the other two beside it refuses
# with a message naming what to install.
#
#   hand_off.test.sh BUILD_DIR
set -euo pipefail
build=$1
small=$build/kwanto-list
full=$build/kwanto-list-full
pdf=$build/kwanto-list-pdf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The libraries that must not be mapped at the small command's start, and
# those of the PDF, which kwanto-list-full must not map either: what each
# executable loads, the libraries' own dependencies included (ldd).
workbook_libs='xlsxwriter|crypto|minizip|libz\.|libzip|expat'
pdf_libs='cairo|pango|glib|gobject|fontconfig|freetype|harfbuzz|pixman|png|X11|xcb|Xrender|Xext'
loaded() { ldd "$1" | awk '{ print $1 }'; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
small_loads=$(loaded "$small")
echo "kwanto-list loads: $(echo $small_loads)"
if grep -Eq "$workbook_libs|$pdf_libs" <<<"$small_loads"; then
    fail "kwanto-list is linked with a heavy library: $(grep -E "$workbook_libs|$pdf_libs" <<<"$small_loads" | tr '\n' ' ')"
fi
full_loads=$(loaded "$full")
echo "kwanto-list-full loads: $(echo $full_loads)"
grep -q 'xlsxwriter' <<<"$full_loads" || fail "kwanto-list-full is not linked with libxlsxwriter"
if grep -Eq "$pdf_libs" <<<"$full_loads"; then
    fail "kwanto-list-full is linked with a PDF library: $(grep -E "$pdf_libs" <<<"$full_loads" | tr '\n' ' ')"
fi
# The PDF's own libraries bring zlib and expat (fontconfig reads its files
# with it), so only what kwanto-list-pdf itself names is checked there.
pdf_needs=$(needed "$pdf")
echo "kwanto-list-pdf needs: $(echo $pdf_needs)"
grep -q 'cairo' <<<"$pdf_needs" && grep -q 'pango' <<<"$pdf_needs" ||
    fail "kwanto-list-pdf is not linked with cairo and pango"
if grep -Eq 'xlsxwriter|libzip' <<<"$pdf_needs"; then
    fail "kwanto-list-pdf is linked with a workbook library: $(grep -E 'xlsxwriter|libzip' <<<"$pdf_needs" | tr '\n' ' ')"
fi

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

# The report through the small command, and through kwanto-list-full (which
# hands it on as well), is kwanto-list-pdf's; a workbook asked of
# kwanto-list-pdf is kwanto-list-full's.
"$small" report KLNE3B_.SDF -o small.pdf || fail "report through the small command"
"$full" report KLNE3B_.SDF -o full.pdf || fail "report through kwanto-list-full"
"$pdf" report KLNE3B_.SDF -o pdf.pdf || fail "report through kwanto-list-pdf"
for made in small.pdf full.pdf pdf.pdf; do
    [ "$(head -c 5 "$made")" = "%PDF-" ] || fail "$made is no PDF"
done
if command -v pdftotext >/dev/null; then
    [ "$(pdftotext small.pdf -)" = "$(pdftotext pdf.pdf -)" ] || fail "the small command's PDF differs"
    pdftotext small.pdf - | grep -q 'Eva Smit' || fail "the PDF lacks the students"
fi
"$pdf" export KLNE3B_.SDF -o pdf.xlsx || fail "export to XLSX through kwanto-list-pdf"
[ "$(unzip -p pdf.xlsx xl/worksheets/sheet1.xml)" = "$(unzip -p full.xlsx xl/worksheets/sheet1.xml)" ] ||
    fail "kwanto-list-pdf's workbook differs from the full one's"

# Without the full command beside it, the small one refuses, exit 1.
cp "$small" alone
status=0
./alone export KLNE3B_.SDF -o alone.xlsx 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "the small command without the full one: exit $status, not 1"
grep -q 'not installed' err.txt || fail "no message that the full command is missing: $(cat err.txt)"
[ ! -e alone.xlsx ] || fail "a workbook was written without the full command"
./alone export KLNE3B_.SDF -o alone.csv || fail "the small command alone cannot export CSV"

# Without kwanto-list-pdf (the package kwanto-pdf not installed), the report
# is refused with the package to install, exit 1, from the small command and
# from kwanto-list-full alike; workbooks and CSV still work.
mkdir nopdf
cp "$small" nopdf/kwanto-list
cp "$full" nopdf/kwanto-list-full
for command in kwanto-list kwanto-list-full; do
    status=0
    "nopdf/$command" report KLNE3B_.SDF -o nopdf.pdf 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "$command report without kwanto-list-pdf: exit $status, not 1"
    grep -q 'install the package kwanto-pdf' err.txt ||
        fail "$command report without kwanto-list-pdf does not name the package: $(cat err.txt)"
    [ ! -e nopdf.pdf ] || fail "$command wrote a PDF without kwanto-list-pdf"
done
# The same in Dutch, from the catalogue.
if [ -n "${KWANTO_LOCALEDIR:-}" ]; then
    LANGUAGE=nl LC_ALL=C.UTF-8 nopdf/kwanto-list report KLNE3B_.SDF -o nopdf.pdf 2>err.txt || true
    grep -q 'installeer het pakket kwanto-pdf' err.txt || fail "the Dutch message: $(cat err.txt)"
fi
nopdf/kwanto-list export KLNE3B_.SDF -o nopdf.xlsx || fail "the workbook without kwanto-list-pdf"
unzip -p nopdf.xlsx xl/sharedStrings.xml | grep -q 'Eva Smit' || fail "the workbook without kwanto-list-pdf"
echo "ok"
