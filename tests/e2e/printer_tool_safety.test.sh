#!/usr/bin/env bash
# kwanto-printer under awkward conditions: a settings file that is a symbolic
# link (written at its target), a FIFO (no wait), a file-size limit (a
# message, nothing left behind), another user's file (owner and mode kept);
# control characters in the environment shown escaped; outputs that kwanto
# would refuse refused with kwanto's reason; names shown as the file holds
# them.
source "$E2E_DIR/printer_tool_checks.sh"
dir="$KWANTO_DRIVE_C/SYSTEM"

fresh() { rm -rf "$KWANTO_DRIVE_C" "$work/elsewhere"; mkdir -p "$dir"; }
byte_at() { od -A n -t u1 -j "$2" -N 1 "$1" | tr -d ' '; }
left_over() { ls -A "$dir" | grep -v -x -e PERMDATA.DAT || true; }

# A symbolic link: the file it leads to gets the settings, the link stays.
fresh
mkdir -p "$work/elsewhere"
head -c 726 /dev/zero >"$work/elsewhere/settings.bin"
ln -s ../../elsewhere/settings.bin "$file"
"$tool" --left 3 >/dev/null
check "link kept" "../../elsewhere/settings.bin" "$(readlink "$file" || echo "no link")"
check "written at the link's target" 3 "$(byte_at "$work/elsewhere/settings.bin" 725)"
check "link: nothing beside it" "" "$(left_over)"

# A FIFO: shown and refused at once, never waited on, and left as it is.
fresh
mkfifo "$file"
status=0
timeout 10 "$tool" >"$work/out" 2>&1 || status=$?
check "FIFO shown without waiting" 0 "$status"
grep -q 'not a regular file' "$work/out" || { echo "FAIL: FIFO shown as: $(cat "$work/out")"; failures=$((failures + 1)); }
status=0
timeout 10 "$tool" --left 3 >/dev/null 2>"$work/err" || status=$?
check "FIFO refused without waiting" 2 "$status"
grep -q 'not a regular file' "$work/err" || { echo "FAIL: FIFO refused with: $(cat "$work/err")"; failures=$((failures + 1)); }
check "FIFO kept" "fifo" "$(stat -c %F "$file" | sed 's/.*fifo.*/fifo/')"

# A file-size limit: the write fails with a message, no hidden file is left
# and the old settings stay; a new file is not made at all.
fresh
"$tool" --left 4 >/dev/null
cp "$file" "$work/before"
# (The message comes through a pipe: the limit holds for files.)
status=0
said=$( (ulimit -f 0; exec "$tool" --left 5) 2>&1 >/dev/null) || status=$?
check "size limit: exit status" 2 "$status"
grep -q 'File too large' <<<"$said" || { echo "FAIL: size limit said: $said"; failures=$((failures + 1)); }
check "size limit: nothing beside it" "" "$(left_over)"
cmp -s "$file" "$work/before" || { echo "FAIL: size limit changed the settings"; failures=$((failures + 1)); }
rm "$file"
status=0
said=$( (ulimit -f 0; exec "$tool" --left 5) 2>&1 >/dev/null) || status=$?
check "size limit, new file: exit status" 2 "$status"
check "size limit, new file: nothing made" "" "$(ls -A "$dir")"

# Another user's settings file keeps its owner, group and mode.
if [[ $(id -u) -eq 0 ]]; then
    fresh
    "$tool" --left 4 >/dev/null
    chown 65534:65534 "$file"
    chmod 640 "$file"
    "$tool" --left 6 >/dev/null
    check "owner and mode kept" "65534:65534 640" "$(stat -c '%u:%g %a' "$file")"
    check "the new value written" 6 "$(byte_at "$file" 725)"
else
    echo "note: the owner of another user's file is not checked (not root)"
fi

# Control characters in the environment are shown escaped.
fresh
odd="$work/C"$'\001'
mkdir -p "$odd/SYSTEM"
out=$(KWANTO_DRIVE_C="$odd" KWANTO_PRN=$'|lp\033[31m' KWANTO_AUX=$'/dev/tty\tS0' "$tool")
if LC_ALL=C grep -q '[[:cntrl:]]' <<<"$out"; then
    echo "FAIL: a control character reached the terminal: $(od -c <<<"$out" | head -5)"
    failures=$((failures + 1))
fi
grep -qF '|lp\e[31m' <<<"$out" || { echo "FAIL: KWANTO_PRN not shown escaped: $out"; failures=$((failures + 1)); }
grep -qF 'C\x01/SYSTEM' <<<"$out" || { echo "FAIL: KWANTO_DRIVE_C not shown escaped: $out"; failures=$((failures + 1)); }

# Outputs that kwanto would refuse at the print are refused now, with the
# error kwanto would show.
fresh
"$tool" --port file --device LIJST.TXT >/dev/null
cp "$file" "$work/before"
refused() { # name error-number
    local status=0 message
    message=$("$tool" --port file --device "$1" 2>&1 >/dev/null) || status=$?
    check "--device $1: exit status" 2 "$status"
    [[ $message == "kwanto-printer: --device "*"(Fout nr. $(printf '%3d' "$2"))"* ]] ||
        { echo "FAIL: --device $1 said: $message"; failures=$((failures + 1)); }
    cmp -s "$file" "$work/before" || { echo "FAIL: --device $1 changed the settings"; failures=$((failures + 1)); }
}
refused 'D:\X.TXT' 15
refused 'C:\RAPPORT\KLAS.TXT' 3
refused '/tmp/report.txt' 3
refused 'A*B.TXT' 3
refused 'CON' 21
refused 'LPT2' 21

# A name on drive C: in a folder that is there is taken and shown as the
# file holds it; only a bare name is said to be in kwanto's current folder.
mkdir -p "$KWANTO_DRIVE_C/RAPPORT"
out=$("$tool" --port file --device 'C:\RAPPORT\KLAS.TXT')
grep -qxF '  output         C:\RAPPORT\KLAS.TXT' <<<"$out" || { echo "FAIL: shown as: $out"; failures=$((failures + 1)); }
! grep -q 'a bare name' <<<"$out" || { echo "FAIL: a path called a bare name: $out"; failures=$((failures + 1)); }
out=$("$tool" --port file --device LIJST.TXT)
grep -q 'a bare name is a file in the current directory' <<<"$out" ||
    { echo "FAIL: a bare name without its note: $out"; failures=$((failures + 1)); }
out=$("$tool" --port file --device PRN)
! grep -q 'a bare name' <<<"$out" || { echo "FAIL: a device called a bare name: $out"; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "kwanto-printer under awkward conditions: all checks passed"
exit $((failures > 0))
