#!/usr/bin/env bash
# `cmake --install` into a scratch prefix gives the programs, the compressed
# man pages, the README, the documents of doc/ and the demo (examples/), and
# nothing else; the installed
# programs run from there.
set -euo pipefail
: "${KWANTO_BUILD_DIR:?}" "${KWANTO_SOURCE_DIR:?}" "${KWANTO_PROGRAMS:?}" "${KWANTO_CMAKE:=cmake}"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*"; exit 1; }

"$KWANTO_CMAKE" --install "$KWANTO_BUILD_DIR" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log"; fail "cmake --install"; }

# What the source tree says must be there.
expected=()
for program in $KWANTO_PROGRAMS; do expected+=("bin/$program"); done
# kwanto-list's other executables, which the one in bin/ runs for workbooks
# and for the PDF report, and the doc folder and lintian overrides of the
# PDF's package.
if [[ " $KWANTO_PROGRAMS " == *" kwanto-list "* ]]; then
    expected+=("libexec/kwanto/kwanto-list-full" "libexec/kwanto/kwanto-list-pdf"
        "share/doc/kwanto-pdf/copyright" "share/doc/kwanto-pdf/changelog.Debian.gz"
        "share/lintian/overrides/kwanto-pdf")
fi
for page in "$KWANTO_SOURCE_DIR"/man/*.1; do
    expected+=("share/man/man1/$(basename "$page").gz")
done
# The translations of the man pages, man/LANG/man1/*.1.
translated=()
for page in "$KWANTO_SOURCE_DIR"/man/*/man1/*.1; do
    [ -f "$page" ] || continue
    relative=${page#"$KWANTO_SOURCE_DIR"/man/}
    translated+=("$relative")
    expected+=("share/man/${relative%%/*}/man1/$(basename "$page").gz")
done
# The documentation compressed, the copyright and the changelog, the
# configuration file as a sample (a prefix other than /usr has no /etc of its
# own) and the package's lintian overrides.
expected+=("share/doc/kwanto/README.md.gz" "share/doc/kwanto/copyright"
    "share/doc/kwanto/changelog.Debian.gz" "share/doc/kwanto/kwanto.conf"
    "share/lintian/overrides/kwanto")
# Every document of doc/ (the guides, the administration, reliability,
# benchmarks and architecture), compressed beside the README.
for document in "$KWANTO_SOURCE_DIR"/doc/*.md; do
    expected+=("share/doc/kwanto/$(basename "$document").gz")
done
# The message catalogue of each po/LANG.po.
for po in "$KWANTO_SOURCE_DIR"/po/*.po; do
    expected+=("share/locale/$(basename "$po" .po)/LC_MESSAGES/kwanto.mo")
done
# The demo: every file under examples/, at the same place below the doc folder.
examples=()
if [ -d "$KWANTO_SOURCE_DIR/examples" ]; then
    mapfile -t examples < <(cd "$KWANTO_SOURCE_DIR/examples" && find . -type f | sed 's|^\./||')
fi
for file in "${examples[@]}"; do expected+=("share/doc/kwanto/examples/$file"); done

printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" || fail "installed files differ from the expected list"

for program in $KWANTO_PROGRAMS; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
for page in "$KWANTO_SOURCE_DIR"/man/*.1; do
    gzip -dc "$prefix/share/man/man1/$(basename "$page").gz" | cmp -s - "$page" ||
        fail "installed $(basename "$page") is not the source page"
done
for relative in "${translated[@]}"; do
    gzip -dc "$prefix/share/man/${relative%%/*}/man1/$(basename "$relative").gz" |
        cmp -s - "$KWANTO_SOURCE_DIR/man/$relative" || fail "installed $relative is not the source page"
done
gzip -dc "$prefix/share/doc/kwanto/handleiding.md.gz" | cmp -s - "$KWANTO_SOURCE_DIR/doc/handleiding.md" ||
    fail "the guide differs"
for document in "$KWANTO_SOURCE_DIR"/doc/*.md; do
    gzip -dc "$prefix/share/doc/kwanto/$(basename "$document").gz" | cmp -s - "$document" ||
        fail "the installed $(basename "$document") differs from doc/"
done
gzip -dc "$prefix/share/doc/kwanto/README.md.gz" | cmp -s - "$KWANTO_SOURCE_DIR/README.md" ||
    fail "README differs"
gzip -dc "$prefix/share/doc/kwanto/administration.md.gz" | cmp -s - "$KWANTO_SOURCE_DIR/doc/administration.md" ||
    fail "the administrator's notes differ"
cmp -s "$KWANTO_SOURCE_DIR/debian/kwanto.conf" "$prefix/share/doc/kwanto/kwanto.conf" ||
    fail "the sample configuration differs"
for po in "$KWANTO_SOURCE_DIR"/po/*.po; do
    language=$(basename "$po" .po)
    cmp -s "$KWANTO_BUILD_DIR/locale/$language/LC_MESSAGES/kwanto.mo" \
        "$prefix/share/locale/$language/LC_MESSAGES/kwanto.mo" ||
        fail "installed catalogue $language differs from the built one"
done
for file in "${examples[@]}"; do
    cmp -s "$KWANTO_SOURCE_DIR/examples/$file" "$prefix/share/doc/kwanto/examples/$file" ||
        fail "installed examples/$file differs from the source"
done

# The installed commands find the catalogue of their own prefix.
if [ -n "$(ls "$KWANTO_SOURCE_DIR"/po/nl.po 2>/dev/null)" ]; then
    said=$(env -u LC_ALL -u LC_MESSAGES -u KWANTO_LOCALEDIR LANG=C.UTF-8 LANGUAGE=nl \
        "$prefix/bin/kwanto-list" --help | head -n 1)
    [[ $said == "Gebruik: kwanto-list"* ]] || fail "installed kwanto-list in Dutch says: $said"
fi

# man takes the page of the locale's language from the installed tree.
if command -v man >/dev/null && [ ${#translated[@]} -gt 0 ]; then
    source "$KWANTO_SOURCE_DIR/tests/i18n/dutch_locale.sh"
    if dutch_locale "$tmp/locales"; then
        shown=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$DUTCH_LOCALE" MANPATH="$prefix/share/man" \
            man -P cat kwanto 2>/dev/null)
        grep -q 'cijferlijst van één klas' <<<"$shown" || fail "man kwanto in $DUTCH_LOCALE is not Dutch"
        shown=$(env -u LANGUAGE LC_ALL=C MANPATH="$prefix/share/man" man -P cat kwanto 2>/dev/null)
        grep -q 'grade list of one class' <<<"$shown" || fail "man kwanto under C is not English"
    fi
fi

built=$("$KWANTO_BUILD_DIR/kwanto" --version)
installed=$("$prefix/bin/kwanto" --version) || fail "installed kwanto --version failed"
[ "$installed" = "$built" ] || fail "installed kwanto --version says '$installed', built says '$built'"
if [[ " $KWANTO_PROGRAMS " == *" kwanto-printer "* ]]; then
    "$prefix/bin/kwanto-printer" --help >"$tmp/help" || fail "installed kwanto-printer --help failed"
    cmp -s "$tmp/help" <("$KWANTO_BUILD_DIR/kwanto-printer" --help) ||
        fail "installed kwanto-printer --help differs from the built one"
fi
if [[ " $KWANTO_PROGRAMS " == *" kwanto-list "* ]]; then
    for command in "" new add export show check; do
        "$prefix/bin/kwanto-list" $command --help >"$tmp/help" ||
            fail "installed kwanto-list $command --help failed"
        cmp -s "$tmp/help" <("$KWANTO_BUILD_DIR/kwanto-list" $command --help) ||
            fail "installed kwanto-list $command --help differs from the built one"
    done
    # A workbook is written by the installed full executable, found from bin/.
    (cd "$tmp" && printf 'Daan de Boer\n' | "$prefix/bin/kwanto-list" new ne 3b - >/dev/null 2>&1) ||
        fail "installed kwanto-list new failed"
    "$prefix/bin/kwanto-list" export "$tmp/KLNE3B_.SDF" -o "$tmp/class.xlsx" ||
        fail "installed kwanto-list export to XLSX failed"
    unzip -p "$tmp/class.xlsx" xl/sharedStrings.xml | grep -q 'Daan de Boer' ||
        fail "the installed command's workbook lacks the student"
    # The report by the installed PDF executable, found from bin/ as well.
    "$prefix/bin/kwanto-list" report "$tmp/KLNE3B_.SDF" -o "$tmp/class.pdf" ||
        fail "installed kwanto-list report failed"
    [ "$(head -c 5 "$tmp/class.pdf")" = "%PDF-" ] || fail "the installed command's report is no PDF"
fi
echo "ok: ${#expected[@]} files installed under the prefix"
