#!/usr/bin/env bash
# In an 8-bit locale (nl_NL@euro, ISO-8859-15) the Dutch messages reach the
# terminal in that locale's set: "één" as the bytes E9 E9 E9 of ISO-8859-15,
# never as UTF-8 bytes and never as '?', in the --help of each command, in
# kwanto-list's messages about a roster (with a name of letters the set has
# and one it lacks) and in kwanto's usage error. The same commands in a UTF-8
# locale write UTF-8.
set -uo pipefail
: "${KWANTO_BIN:?}" "${KWANTO_LIST_BIN:?}" "${KWANTO_PRINTER_BIN:?}" "${KWANTO_LOCALEDIR:?}"
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v localedef >/dev/null || { echo "SKIP: no localedef (package locales)"; exit 77; }
mkdir -p "$tmp/locales" "$tmp/work"
localedef -i nl_NL -f ISO-8859-15 "$tmp/locales/nl_NL@euro" >/dev/null 2>&1 || true
localedef -i nl_NL -f UTF-8 "$tmp/locales/nl_NL.UTF-8" >/dev/null 2>&1 || true
[ -d "$tmp/locales/nl_NL@euro" ] || { echo "SKIP: localedef could not make nl_NL@euro"; exit 77; }
export LOCPATH=$tmp/locales KWANTO_DRIVE_C=$tmp/C
# glibc keeps what newlocale splits of LOCPATH (see lsan.supp).
export LSAN_OPTIONS=suppressions=$here/lsan.supp
unset LANGUAGE LC_ALL LC_MESSAGES
status=0
fail() { echo "FAIL: $*"; status=1; }

# run LOCALE COMMAND...: the output (standard output and error) in the file
# $tmp/said, as bytes.
run() {
    local locale=$1
    shift
    (cd "$tmp/work" && LANG=$locale "$@" </dev/null >"$tmp/said" 2>&1)
}

# expect LOCALE TEXT COMMAND...: the output holds TEXT (UTF-8 here, in the
# locale's set there), has no '?' where TEXT's letters are, and, in the 8-bit
# locale, no byte sequence of UTF-8 at all.
expect() {
    local locale=$1 text=$2 shown
    shift 2
    run "$locale" "$@"
    case $locale in
    *@euro)
        if LC_ALL=C grep -q -P '[\xC2-\xF4][\x80-\xBF]' "$tmp/said"; then
            fail "$*: UTF-8 bytes in the output of $locale: $(LC_ALL=C grep -m1 -a -P '[\xC2-\xF4][\x80-\xBF]' "$tmp/said")"
        fi
        shown=$(iconv -f ISO-8859-15 -t UTF-8 "$tmp/said") ;;
    *) shown=$(cat "$tmp/said") ;;
    esac
    [[ $shown == *"$text"* ]] || fail "$* in $locale: no \"$text\" in: ${shown:0:400}"
}

printf 'Naam\nRuşen Çelik\nZoë de Boer\nAnne-Sophie van Oldenbarnevelt\n' >"$tmp/work/klas.csv"
for locale in nl_NL@euro nl_NL.UTF-8; do
    expect $locale "één leerling per regel" "$KWANTO_LIST_BIN" new --help
    expect $locale "maken, vullen, exporteren, tonen en controleren.

Opdrachten:" "$KWANTO_LIST_BIN" --help
    expect $locale "export vereist één LIJST" "$KWANTO_LIST_BIN" export
    expect $locale "de seriële poort" "$KWANTO_PRINTER_BIN" --help
    expect $locale "cijferlijst bij van één klas in één vak" "$KWANTO_BIN" --help
    expect $locale "onbekende optie '--kleur'; gebruik: kwanto [MAP" "$KWANTO_BIN" --kleur
    rm -f "$tmp"/work/KL*.SDF
    # Ç and ë are letters of ISO-8859-15; ş is not, and comes as its nearest.
    expect $locale 'de naam "Anne-Sophie van Oldenbarnevelt" heeft 30 tekens' "$KWANTO_LIST_BIN" new ne 3b klas.csv
    expect $locale 'heeft letters die codetabel 437 mist: geschreven als "Rusen Çelik"' \
        "$KWANTO_LIST_BIN" new ne 3c klas.csv --cp437
done
# ş itself: in UTF-8 as it is, in ISO-8859-15 as s (iconv's nearest form).
rm -f "$tmp"/work/KL*.SDF
expect nl_NL.UTF-8 'de naam "Ruşen Çelik" heeft letters' "$KWANTO_LIST_BIN" new ne 3d klas.csv --cp437
rm -f "$tmp"/work/KL*.SDF
expect nl_NL@euro 'de naam "Rusen Çelik" heeft letters' "$KWANTO_LIST_BIN" new ne 3d klas.csv --cp437

[ $status -eq 0 ] && echo "ok: the Dutch messages in ISO-8859-15 and in UTF-8"
exit $status
