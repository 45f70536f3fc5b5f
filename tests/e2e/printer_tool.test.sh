#!/usr/bin/env bash
# kwanto-printer writes the printer settings at their offsets, keeps every
# other byte, refuses bad values without changing anything, and shows what
# kwanto will use.
source "$E2E_DIR/printer_tool_checks.sh"

# The bytes of the settings file from an offset, as decimal numbers.
bytes() { od -A n -t u1 -j "$1" -N "$2" "$file" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

"$tool" --help | grep -q -- '--line-end' || { echo "FAIL: --help"; failures=$((failures + 1)); }
check "--version" "kwanto-printer (KWANTO 1.0)" "$("$tool" --version)"

# Without a file: the defaults, and nothing is created.
out="$("$tool")"
grep -q 'not found' <<<"$out" || { echo "FAIL: no file shown"; failures=$((failures + 1)); }
grep -A1 'PRN goes to *cups  (default' <<<"$out" | grep -q 'the default destination of CUPS' ||
    { echo "FAIL: default PRN shown"; failures=$((failures + 1)); }
grep -A1 'PRN goes to *cups:klas  (from KWANTO_PRN)' <<<"$(KWANTO_PRN=cups:klas "$tool")" |
    grep -q 'the CUPS queue klas' || { echo "FAIL: a CUPS queue shown"; failures=$((failures + 1)); }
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

# With several spellings of the folder and the file, the tool picks the one
# that kwanto reads: the name spelt as kwanto opens it (system, permdata.dat),
# else the first in byte order.
spelt() { # folder... : the byte at 725 of each folder's PERMDATA.DAT or permdata.dat
    local d out=""
    for d in "$@"; do
        out+="$d=$(od -A n -t u1 -j 725 -N 1 "$KWANTO_DRIVE_C/$d" | tr -d ' ') "
    done
    echo "$out"
}
rm -rf "$KWANTO_DRIVE_C"
for d in SYSTEm System SYSTEM; do
    mkdir -p "$KWANTO_DRIVE_C/$d"
    head -c 726 /dev/zero >"$KWANTO_DRIVE_C/$d/PERMDATA.DAT"
done
"$tool" --left 7 >/dev/null
check "first in byte order" "SYSTEM/PERMDATA.DAT=7 SYSTEm/PERMDATA.DAT=0 System/PERMDATA.DAT=0 " \
    "$(spelt SYSTEM/PERMDATA.DAT SYSTEm/PERMDATA.DAT System/PERMDATA.DAT)"
mkdir -p "$KWANTO_DRIVE_C/system"
for f in PERMDATA.DAT PermData.dat permdata.dat; do
    head -c 726 /dev/zero >"$KWANTO_DRIVE_C/system/$f"
done
"$tool" --left 9 >/dev/null
check "spelt as kwanto opens it" \
    "system/permdata.dat=9 system/PERMDATA.DAT=0 system/PermData.dat=0 SYSTEM/PERMDATA.DAT=7 " \
    "$(spelt system/permdata.dat system/PERMDATA.DAT system/PermData.dat SYSTEM/PERMDATA.DAT)"

# A settings file that is there but cannot be read is left as it is: the tool
# fails rather than put a new file in its place. It needs a user without the
# right to read it; root reads everything, so root runs the tool as nobody.
locked="$(mktemp -d)"
chmod 755 "$locked"
mkdir -p "$locked/C/SYSTEM"
chmod 777 "$locked/C/SYSTEM"
head -c 1000 /dev/urandom >"$locked/C/SYSTEM/PERMDATA.DAT"
chmod 000 "$locked/C/SYSTEM/PERMDATA.DAT"
sum="$(md5sum <"$locked/C/SYSTEM/PERMDATA.DAT")"
as_user=()
locked_tool=$tool
if [[ $(id -u) -eq 0 ]]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # nobody runs a copy that it can reach, with the leak check's
    # suppressions beside it: the build tree may lie in a folder that only
    # root can enter.
    locked_tool=$locked/kwanto-printer
    install -m 755 "$tool" "$locked_tool"
    install -m 644 "$E2E_DIR/../lsan.supp" "$locked/lsan.supp"
    as_user=(env "LSAN_OPTIONS=suppressions=$locked/lsan.supp:print_suppressions=0" "${as_user[@]}")
fi
if ! KWANTO_DRIVE_C="$locked/C" "${as_user[@]}" "$locked_tool" --version >/dev/null 2>&1; then
    echo "note: the unreadable settings file is not checked (no user to run the tool as)"
elif KWANTO_DRIVE_C="$locked/C" "${as_user[@]}" "$locked_tool" --left 3 >/dev/null 2>"$work/err"; then
    echo "FAIL: an unreadable settings file was replaced"
    failures=$((failures + 1))
else
    [[ -s "$work/err" ]] || { echo "FAIL: unreadable file without a message"; failures=$((failures + 1)); }
fi
check "unreadable file kept" "$sum" "$(md5sum <"$locked/C/SYSTEM/PERMDATA.DAT")"
check "unreadable file, nothing beside it" "PERMDATA.DAT" "$(ls -A "$locked/C/SYSTEM")"
rm -rf "$locked"

[[ $failures -eq 0 ]] && echo "kwanto-printer: all checks passed"
exit $((failures > 0))
