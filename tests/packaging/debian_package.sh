#!/usr/bin/env bash
# CPack builds the Debian package from this build tree into a scratch
# directory; unpacked with dpkg-deb, the programs run from there, the package
# holds the man pages, the README, the documents of doc/ and the demo class,
# and its dependencies were computed from the binaries. Skipped (77) without dpkg-deb or dpkg-shlibdeps.
set -euo pipefail
: "${KWANTO_BUILD_DIR:?}" "${KWANTO_SOURCE_DIR:?}" "${KWANTO_PROGRAMS:?}" "${KWANTO_CPACK:=cpack}"

for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian package dpkg-dev)"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$KWANTO_CPACK" -G DEB --config "$KWANTO_BUILD_DIR/CPackConfig.cmake" -B "$tmp/out" \
    >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
packages=("$tmp"/out/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb"
deb=${packages[0]}

[ "$(dpkg-deb -f "$deb" Package)" = kwanto ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every library the program is linked with comes from some package; the field
# must name the C library's and the curses library's.
grep -q 'libc6' <<<"$depends" || fail "Depends does not name libc6"
grep -q 'libncursesw\|libtinfo' <<<"$depends" || fail "Depends does not name the curses library"
# libcups is loaded at the first print, not linked: recommended, not a dependency.
! grep -q 'libcups' <<<"$depends" || fail "Depends names libcups, which the program must not link"
grep -q 'libcups2' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends does not name libcups2"

dpkg-deb -x "$deb" "$tmp/root"
for program in $KWANTO_PROGRAMS; do
    [ -x "$tmp/root/usr/bin/$program" ] || fail "usr/bin/$program missing"
done
for page in "$KWANTO_SOURCE_DIR"/man/*.1; do
    [ -f "$tmp/root/usr/share/man/man1/$(basename "$page").gz" ] || fail "man page $(basename "$page")"
done
for page in "$KWANTO_SOURCE_DIR"/man/*/man1/*.1; do
    [ -f "$page" ] || continue
    relative=${page#"$KWANTO_SOURCE_DIR"/man/}
    [ -f "$tmp/root/usr/share/man/${relative%%/*}/man1/$(basename "$page").gz" ] ||
        fail "man page $relative"
done
[ -f "$tmp/root/usr/share/doc/kwanto/handleiding.md.gz" ] || fail "the guide (handleiding.md) missing"
[ -f "$tmp/root/usr/share/doc/kwanto/README.md.gz" ] || fail "README missing"
for document in "$KWANTO_SOURCE_DIR"/doc/*.md; do
    [ -f "$tmp/root/usr/share/doc/kwanto/$(basename "$document").gz" ] ||
        fail "doc/$(basename "$document") missing"
done
# The system-wide configuration is a conffile with every setting commented out.
[ -f "$tmp/root/etc/kwanto/kwanto.conf" ] || fail "etc/kwanto/kwanto.conf missing"
! grep -v '^#' "$tmp/root/etc/kwanto/kwanto.conf" | grep -q . || fail "kwanto.conf sets something"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/kwanto/kwanto.conf ||
    fail "kwanto.conf is not a conffile"
for po in "$KWANTO_SOURCE_DIR"/po/*.po; do
    mo=usr/share/locale/$(basename "$po" .po)/LC_MESSAGES/kwanto.mo
    [ -f "$tmp/root/$mo" ] || fail "$mo missing"
done
if [ -d "$KWANTO_SOURCE_DIR/examples" ]; then
    while read -r file; do
        [ -f "$tmp/root/usr/share/doc/kwanto/examples/$file" ] || fail "examples/$file missing"
    done < <(cd "$KWANTO_SOURCE_DIR/examples" && find . -type f | sed 's|^\./||')
fi

built=$("$KWANTO_BUILD_DIR/kwanto" --version)
unpacked=$("$tmp/root/usr/bin/kwanto" --version) || fail "unpacked kwanto --version failed"
[ "$unpacked" = "$built" ] || fail "unpacked kwanto --version says '$unpacked'"
echo "ok: kwanto --version: $unpacked"
if [[ " $KWANTO_PROGRAMS " == *" kwanto-printer "* ]]; then
    help=$("$tmp/root/usr/bin/kwanto-printer" --help) || fail "unpacked kwanto-printer --help failed"
    grep -q 'kwanto-printer' <<<"$help" || fail "kwanto-printer --help does not name the command"
    echo "ok: kwanto-printer --help"
fi
if [[ " $KWANTO_PROGRAMS " == *" kwanto-list "* ]]; then
    grep -q 'libxlsxwriter' <<<"$depends" || fail "Depends does not name libxlsxwriter (kwanto-list)"
    help=$("$tmp/root/usr/bin/kwanto-list" --help) || fail "unpacked kwanto-list --help failed"
    grep -q '^Usage: kwanto-list' <<<"$help" || fail "kwanto-list --help does not name the command"
    # The unpacked command finds the catalogue beside it, under usr/share/locale.
    help=$(env -u LC_ALL -u LC_MESSAGES -u KWANTO_LOCALEDIR LANG=C.UTF-8 LANGUAGE=nl \
        "$tmp/root/usr/bin/kwanto-list" --help) || fail "unpacked kwanto-list --help in Dutch failed"
    grep -q '^Gebruik: kwanto-list' <<<"$help" || fail "the unpacked kwanto-list does not speak Dutch"
    # The unpacked command writes a list that the built one reads back.
    (cd "$tmp" && printf 'Daan de Boer\nEva Smit\n' | "$tmp/root/usr/bin/kwanto-list" new ne 3b - \
        >/dev/null 2>&1) || fail "unpacked kwanto-list new failed"
    "$KWANTO_BUILD_DIR/kwanto-list" check "$tmp/KLNE3B_.SDF" >/dev/null ||
        fail "the list of the unpacked kwanto-list does not check clean"
    [ -x "$tmp/root/usr/libexec/kwanto/kwanto-list-full" ] || fail "usr/libexec/kwanto/kwanto-list-full missing"
    "$tmp/root/usr/bin/kwanto-list" export "$tmp/KLNE3B_.SDF" -o "$tmp/class.xlsx" ||
        fail "unpacked kwanto-list export to XLSX failed"
    unzip -p "$tmp/class.xlsx" xl/sharedStrings.xml | grep -q 'Daan de Boer' ||
        fail "the unpacked command's workbook lacks the student"
    echo "ok: kwanto-list"
fi
