#!/usr/bin/env bash
# kwanto-printer writes the printer settings at their offsets, keeps every
# other byte, refuses bad values without changing anything, and shows what
# kwanto will use.
set -euo pipefail

tool="$(dirname "$KWANTO_BIN")/kwanto-printer"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KWANTO_DRIVE_C="$work/C"
unset KWANTO_PRN KWANTO_AUX KWANTO_PRN_STATUS
file="$KWANTO_DRIVE_C/SYSTEM/PERMDATA.DAT"
failures=0

check() { # what expected actual
    if [[ "$2" != "$3" ]]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}
# The bytes of the settings file from an offset, as decimal numbers.
bytes() { od -A n -t u1 -j "$1" -N "$2" "$file" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

"$tool" --help | grep -q -- '--line-end' || { echo "FAIL: --help"; failures=$((failures + 1)); }
check "--version" "kwanto-printer (KWANTO 1.0)" "$("$tool" --version)"

# Without a file: the defaults, and nothing is created.
out="$("$tool")"
grep -q 'not found' <<<"$out" || { echo "FAIL: no file shown"; failures=$((failures + 1)); }
grep -q '|lp' <<<"$out" || { echo "FAIL: default PRN shown"; failures=$((failures + 1)); }
check "nothing created" "no" "$([[ -e "$file" ]] && echo yes || echo no)"

# A new file: 726 bytes, the folder made, the given values at their offsets.
"$tool" --port file --device LIJST.TXT >/dev/null
check "size" 726 "$(stat -c %s "$file")"
check "name" "76 73 74 83 84 46 84 88 84 0" "$(bytes 508 10)"
check "port kind" 2 "$(bytes 591 1)"
check "layout of a new file" "66 0" "$(bytes 592 2)"
check "line end and margins of a new file" "1 2 5 1" "$(bytes 722 4)"

# An existing file keeps every byte that is not set.
head -c 1000 /dev/urandom >"$file"
cp "$file" "$work/before"
"$tool" --port serial --page-length 72 --init '\e@X' --line-end crlflf --top 3 --bottom 4 --left 0 >/dev/null
check "size kept" 1000 "$(stat -c %s "$file")"
check "port and page" "1 72" "$(bytes 591 2)"
check "init text" "3 27 64 88" "$(bytes 593 4)"
check "line end and margins" "2 3 4 0" "$(bytes 722 4)"
# Only the bytes written may differ (offsets counted from 0).
changed="$(cmp -l "$work/before" "$file" | awk '{printf "%d ", $1 - 1}' || true)"
for offset in $changed; do
    case " 591 592 593 594 595 596 722 723 724 725 " in
    *" $offset "*) ;;
    *) echo "FAIL: byte $offset changed"; failures=$((failures + 1)) ;;
    esac
done

# Bad values change nothing and fail.
sum="$(md5sum <"$file")"
for bad in "--port usb" "--top 256" "--left -1" "--page-length x" "--line-end lf" "--bogus 1" \
           "--device $(printf 'N%.0s' {1..81})" "--init $(printf 'i%.0s' {1..129})" "--init \\q"; do
    # shellcheck disable=SC2086
    if "$tool" $bad >/dev/null 2>"$work/err"; then
        echo "FAIL: '$bad' accepted"
        failures=$((failures + 1))
    fi
    [[ -s "$work/err" ]] || { echo "FAIL: '$bad' without a message"; failures=$((failures + 1)); }
    check "unchanged after $bad" "$sum" "$(md5sum <"$file")"
done

# The folder and file are found whatever their letter case, as kwanto finds them.
rm -rf "$KWANTO_DRIVE_C"
mkdir -p "$KWANTO_DRIVE_C/system"
head -c 726 /dev/zero >"$KWANTO_DRIVE_C/system/PermData.dat"
"$tool" --port file --device X.TXT >/dev/null
check "same file" "88 46 84 88 84" "$(od -A n -t u1 -j 508 -N 5 "$KWANTO_DRIVE_C/system/PermData.dat" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')"
check "no second folder" "system" "$(ls "$KWANTO_DRIVE_C")"
"$tool" | grep -q 'X.TXT' || { echo "FAIL: shown settings"; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "kwanto-printer: all checks passed"
exit $((failures > 0))
