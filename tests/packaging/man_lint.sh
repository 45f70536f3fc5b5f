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
# mandoc knows the English section names of mdoc(7) only and dates in English
# ("December 25, 2026"): a translated page (man/LANG/man1/; the English ones are man/*.1) has its headings
# and its date in its own language, which mandoc reports with these warnings
# and nothing else. Such a page must still open with its name section: .Sh,
# then .Nm and .Nd (what lexgrog and groff read; see i18n.man_pages).
translated_only='cannot parse date, using it verbatim: Dd |first section is not "NAME": Sh |description line outside NAME section: Nd$'
status=0
for page in "$@"; do
    report=$(mandoc -T lint -W warning "$page" 2>&1)
    rc=$?
    if [[ $page == *man1/* ]]; then
        report=$(grep -v -E "WARNING: ($translated_only)" <<<"$report")
        # mandoc's exit status 2 is "a warning"; the rest is told above.
        [ $rc -eq 2 ] && rc=0
        opening=$(grep -v -E '^\.(\\"|ds |Dd |Dt |Os)' "$page" | head -3 | cut -c1-3 | tr '\n' ' ')
        [ "$opening" = ".Sh .Nm .Nd " ] || report+="${report:+$'\n'}the page does not open with its name section (.Sh, .Nm, .Nd): $opening"
    fi
    if [ $rc -ne 0 ] || [ -n "$report" ]; then
        echo "FAIL: $page (mandoc exit $rc)"
        echo "$report"
        status=1
    else
        echo "ok: $page"
    fi
done
exit $status
