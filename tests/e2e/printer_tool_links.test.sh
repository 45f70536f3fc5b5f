#!/usr/bin/env bash
# kwanto-printer and the folders and links of the settings file: a
# PERMDATA.DAT that is a link leading nowhere is refused as kwanto's save
# refuses such a list (nothing is made where it points, the link stays); the
# folders of drive C: that are missing are made for the user alone.
source "$E2E_DIR/printer_tool_checks.sh"
dir="$KWANTO_DRIVE_C/SYSTEM"

# A dangling link: refused with the reason, nothing made where it points.
mkdir -p "$dir"
ln -s ../../elsewhere/settings.bin "$file"
status=0
"$tool" --left 3 >/dev/null 2>"$work/err" || status=$?
check "dangling link: exit status" 2 "$status"
grep -q "is a link to ../../elsewhere/settings.bin, which cannot be followed" "$work/err" ||
    { echo "FAIL: dangling link said: $(cat "$work/err")"; failures=$((failures + 1)); }
check "dangling link: the link stays" "../../elsewhere/settings.bin" "$(readlink "$file" || echo none)"
check "dangling link: nothing made where it points" "no" "$([ -e "$work/elsewhere" ] && echo yes || echo no)"
check "dangling link: nothing beside it" "PERMDATA.DAT" "$(ls -A "$dir")"

# No drive C: yet: its folders are made for the user alone.
rm -rf "$KWANTO_DRIVE_C"
(umask 022; "$tool" --left 3 >/dev/null)
check "new drive folder: mode" 700 "$(stat -c %a "$KWANTO_DRIVE_C")"
check "new SYSTEM folder: mode" 700 "$(stat -c %a "$dir")"
check "settings written" yes "$([ -f "$file" ] && echo yes || echo no)"

[[ $failures -eq 0 ]] && echo "kwanto-printer and its folders and links: all checks passed"
exit $((failures > 0))
