#!/usr/bin/env bash
# The message catalogues are complete: every message marked in src/ has a
# translation in each po/LANG.po, no entry is fuzzy or untranslated, each
# translation keeps the {1}, {2}, ... of its message (fill() puts the
# arguments there) and the printf arguments of its message (msgfmt --check).
#   tests/i18n/catalogue.sh SOURCE_DIR
set -uo pipefail
src=${1:?source folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

bash "$src/scripts/messages-template.sh" "$src" "$tmp/kwanto.pot" || { echo "FAIL: xgettext"; exit 1; }
total=$(msgattrib --no-obsolete "$tmp/kwanto.pot" | grep -c '^msgid ' || true)
echo "messages in the sources: $((total - 1))"
shopt -s nullglob
catalogues=("$src"/po/*.po)
[ ${#catalogues[@]} -gt 0 ] || fail "no catalogue in po/"
for po in "${catalogues[@]}"; do
    name=${po#"$src"/}
    msgfmt --check --output-file=/dev/null "$po" 2>"$tmp/msgfmt" || { cat "$tmp/msgfmt"; fail "$name: msgfmt --check"; }
    # A message of the sources that the catalogue lacks, or has only as an
    # untranslated or fuzzy entry.
    msgcmp "$po" "$tmp/kwanto.pot" 2>"$tmp/msgcmp" || { cat "$tmp/msgcmp"; fail "$name: messages without a translation (scripts/update-po.sh merges them in)"; }
    fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po")
    [ -z "$fuzzy" ] || { echo "$fuzzy"; fail "$name: fuzzy entries"; }
    untranslated=$(msgattrib --untranslated --no-obsolete "$po")
    [ -z "$untranslated" ] || { echo "$untranslated"; fail "$name: untranslated entries"; }
    # Each translation has the same {N} as its message.
    msgexec -i "$po" bash -c '
        [ -z "$MSGEXEC_MSGID" ] && exit 0
        translation=$(cat)
        [ -z "$translation" ] && exit 0 # told as untranslated above
        a=$(grep -o "{[1-9]}" <<<"$MSGEXEC_MSGID" | sort -u | tr -d "\n")
        b=$(grep -o "{[1-9]}" <<<"$translation" | sort -u | tr -d "\n")
        [ "$a" = "$b" ] && exit 0
        echo "$MSGEXEC_LOCATION: the translation has ${b:-no argument} where the message has ${a:-none}: $MSGEXEC_MSGID" >&2
        exit 1' || fail "$name: a translation that drops or adds an argument"
    echo "checked: $name"
done
exit $status
