#!/usr/bin/env bash
# The message template of the sources: every text marked with _() or N_() in
# src/, with its place.
#   scripts/messages-template.sh SOURCE_DIR POT_FILE
set -euo pipefail
src=${1:?source folder}
pot=${2:?template to write}
cd "$src"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$pot.files"
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ --no-wrap --add-location=file \
    --package-name=kwanto --msgid-bugs-address=kwanto@example.org \
    --add-comments=TRANSLATORS: --force-po --files-from="$pot.files" --output="$pot"
rm -f "$pot.files"
