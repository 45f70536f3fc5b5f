#!/usr/bin/env bash
# The man pages pass mandoc's lint without a warning or an error (style
# remarks, such as a referenced page that this machine lacks, do not count).
# Skipped (77) where mandoc is not installed.
set -u
if ! command -v mandoc >/dev/null; then
    echo "SKIP: mandoc is not installed (Debian package mandoc)"
    exit 77
fi
[ $# -gt 0 ] || { echo "FAIL: no man pages given"; exit 1; }
status=0
for page in "$@"; do
    report=$(mandoc -T lint -W warning "$page" 2>&1)
    rc=$?
    if [ $rc -ne 0 ] || [ -n "$report" ]; then
        echo "FAIL: $page (mandoc exit $rc)"
        echo "$report"
        status=1
    else
        echo "ok: $page"
    fi
done
exit $status
