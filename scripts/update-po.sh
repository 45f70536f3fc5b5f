#!/usr/bin/env bash
# Gathers the messages of src/ (marked with _() and N_()) into a template and
# merges it into every po/LANG.po: new messages come in untranslated, changed
# ones as fuzzy, for the translator to finish (tests/i18n/catalogue.sh fails
# until then).
#   scripts/update-po.sh SOURCE_DIR POT_FILE
set -euo pipefail
src=${1:?source folder}
pot=${2:?template to write}
mkdir -p "$(dirname "$pot")"
bash "$src/scripts/messages-template.sh" "$src" "$pot"
for po in "$src"/po/*.po; do
    msgmerge --quiet --update --backup=none --no-wrap --add-location=file "$po" "$pot"
    echo "merged: $po"
done
