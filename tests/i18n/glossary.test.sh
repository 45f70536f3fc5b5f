#!/usr/bin/env bash
# The Dutch texts keep to the glossary: no word that po/glossary.md retires
# (the first column of its table "Retired words") appears as a whole word,
# in any case, in a translation of po/nl.po, in the Dutch man pages or in the
# Dutch guide. Option names (--roster) are the command line's English and do
# not count; neither do the English messages (msgid) of the catalogue.
#   tests/i18n/glossary.test.sh SOURCE_DIR
set -uo pipefail
src=${1:?source folder}
glossary=$src/po/glossary.md
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The retired words: the first cells of the rows after the heading
# "## Retired words", below the table's head and its |---| line.
mapfile -t retired < <(awk '
    /^## / { inside = ($0 ~ /^## Retired words/); next }
    inside && /^\|/ {
        rows++
        if (rows <= 2) next
        cell = $0; sub(/^\| */, "", cell); sub(/ *\|.*/, "", cell)
        if (cell != "") print tolower(cell)
    }' "$glossary")
[ ${#retired[@]} -gt 0 ] || { echo "FAIL: $glossary lists no retired words"; exit 1; }
echo "retired words: ${retired[*]}"

# The translations of the catalogue, each line with its line number in the
# file: msgstr and msgstr[N] and the strings that continue them, not the
# obsolete entries (#~).
awk '
    /^msgstr/ { inside = 1 }
    /^msgid/ || /^#/ || /^$/ { inside = 0 }
    inside { print FILENAME ":" FNR ": " $0 }' "$src/po/nl.po" >"$tmp/texts"
for page in "$src"/man/nl/man1/*.1 "$src/doc/handleiding.md"; do
    [ -f "$page" ] || { fail "missing: $page"; continue; }
    awk '{ print FILENAME ":" FNR ": " $0 }' "$page" >>"$tmp/texts"
done
# The place (FILE:LINE: ) stays; in the text, roff's \- is a dash, and option
# names (-o, --roster, \-\-name-column) are taken out.
sed -E -e 's/^([^:]*:[0-9]+: )(.*)$/\1\n\2/' "$tmp/texts" |
    awk 'NR % 2 == 1 { place = $0; next }
         { gsub(/\\-/, "-"); gsub(/(^|[^[:alnum:]-])--?[[:alnum:]][[:alnum:]-]*/, " "); print place $0 }' \
    >"$tmp/plain"
[ -s "$tmp/plain" ] || fail "no Dutch text read"

for word in "${retired[@]}"; do
    # A whole word: no letter or digit on either side (a hyphen, as in
    # xlsx-rooster, is a boundary).
    hits=$(grep -i -P "^[^:]*:[0-9]+: .*(?<![\p{L}\p{N}])\Q$word\E(?![\p{L}\p{N}])" "$tmp/plain" |
        sed "s|^$src/||")
    [ -z "$hits" ] || { echo "$hits"; fail "the retired word '$word' is used (see po/glossary.md)"; }
done
[ $status -eq 0 ] && echo "ok: no retired word in the Dutch texts"
exit $status
