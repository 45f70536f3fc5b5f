#!/usr/bin/env bash
# The Dutch man pages are found as the English ones are: installed in a
# manual tree (man1 and nl/man1, gzipped as the package has them) and
# indexed by man-db's mandb, whatis and apropos give the Dutch description in
# a Dutch locale and the English one under C, and man -L nl shows the Dutch
# page as groff renders it: Dutch headings (NAAM, OVERZICHT ...), a Dutch
# volume name and date, and the synopsis laid out as mdoc lays out SYNOPSIS.
#   tests/i18n/man_pages.test.sh SOURCE_DIR
set -uo pipefail
src=${1:?source folder}
here=$(dirname "$0")
for tool in mandb whatis apropos man groff gzip; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (man-db, groff-base)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$here/dutch_locale.sh"
dutch_locale "$tmp/locales" || exit 77
nl=$DUTCH_LOCALE
status=0
fail() { echo "FAIL: $*"; status=1; }

tree=$tmp/man
mkdir -p "$tree/man1" "$tree/nl/man1"
cp "$src"/man/*.1 "$tree/man1/"
cp "$src"/man/nl/man1/*.1 "$tree/nl/man1/"
gzip -9n "$tree"/man1/*.1 "$tree"/nl/man1/*.1
mandb -q "$tree" || fail "mandb could not index $tree"
# Only this tree, no configuration of the machine, no pager.
export MANPATH=$tree MANPAGER=cat PAGER=cat MANWIDTH=80
unset LANGUAGE LC_MESSAGES LANG
in_dutch() { LC_ALL=$nl "$@" 2>&1; }
in_english() { LC_ALL=C.UTF-8 "$@" 2>&1; }

# page|Dutch description|English description
while IFS='|' read -r page dutch english; do
    [ -n "$page" ] || continue
    said=$(in_dutch whatis "$page")
    [[ $said == "$page (1)"*" - $dutch"* ]] || fail "whatis $page in Dutch: $said"
    said=$(in_english whatis "$page")
    [[ $said == "$page (1)"*" - $english"* ]] || fail "whatis $page in English: $said"
done <<'CASES'
kwanto|cijferlijst van één klas in één vak|
kwanto-list|de cijferlijsten van kwanto maken|make, fill, export
kwanto-printer|de printerinstellingen van kwanto tonen of wijzigen|
CASES

# apropos finds a page by a word of its Dutch description in Dutch only.
said=$(in_dutch apropos printerinstellingen)
[[ $said == *"kwanto-printer (1)"* ]] || fail "apropos printerinstellingen in Dutch: $said"
said=$(in_english apropos printerinstellingen)
[[ $said != *"kwanto-printer (1)"* ]] || fail "apropos printerinstellingen in English found the Dutch page: $said"

# man -L nl shows the Dutch page; its header, headings and footer are Dutch.
for page in kwanto kwanto-list kwanto-printer; do
    shown=$(man -L nl "$page" 2>/dev/null | sed 's/.\x08//g')
    head=$(sed -n 1p <<<"$shown")
    foot=$(grep -v '^ *$' <<<"$shown" | tail -n 1)
    [[ $head == *"Algemene opdrachten"* ]] || fail "man -L nl $page: header: $head"
    [[ $foot == *"25 december 2026"* && $foot != *BSD* ]] || fail "man -L nl $page: footer: $foot"
    for heading in NAAM OVERZICHT BESCHRIJVING AFSLUITWAARDE "ZIE OOK"; do
        grep -qx "$heading" <<<"$shown" || fail "man -L nl $page: no heading $heading"
    done
    grep -q -E '^(NAME|SYNOPSIS|DESCRIPTION)$' <<<"$shown" && fail "man -L nl $page: an English heading"
    shown=$(man -L en "$page" 2>/dev/null | sed 's/.\x08//g')
    grep -qx NAME <<<"$shown" || fail "man -L en $page is not the English page"
done
# In the synopsis each form of the command starts a line of its own, as
# mdoc does in its SYNOPSIS section (and only there).
shown=$(man -L nl kwanto-list 2>/dev/null | sed 's/.\x08//g')
forms=$(sed -n '/^OVERZICHT$/,/^BESCHRIJVING$/p' <<<"$shown" | grep -c '^     kwanto-list ')
[ "$forms" -ge 9 ] || fail "man -L nl kwanto-list: $forms lines of the synopsis start with the command, not 9 or more"

[ $status -eq 0 ] && echo "ok: whatis, apropos and man -L nl find and show the Dutch pages"
exit $status
