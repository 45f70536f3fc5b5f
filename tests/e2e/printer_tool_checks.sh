# Shared by the kwanto-printer tests (sourced): the tool, a scratch folder
# as drive C: with the settings file's path, no device settings from outside,
# and check, which counts the failures that the test's exit status reports.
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
