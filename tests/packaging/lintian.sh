#!/usr/bin/env bash
# The Debian packages of a release build (kwanto and kwanto-pdf), as an
# administrator gets them: lintian finds no error and no warning (and none of
# its hardening tags) in either; each holds a machine-readable copyright file,
# the changelog and compressed documents; their maintainer and home page are
# the project's; the same tree packed twice gives the same bytes, every file
# with the time of the changelog's latest entry, with no SOURCE_DATE_EPOCH
# given; the man pages fit 80 columns. The release tree is built here, beside
# the test build, as `make package` builds it. Skipped (77) without lintian
# or dpkg-deb.
set -euo pipefail
: "${KWANTO_SOURCE_DIR:?}"

need_tools=(lintian dpkg-deb dpkg-shlibdeps) need_packages="Debian packages lintian, dpkg-dev"
source "$KWANTO_SOURCE_DIR/tests/packaging/release_build.sh"

epoch=$(changelog_epoch)
# The package's version is the project's, revision 1.
version=$(sed -n 's/^project(kwanto VERSION \([0-9.]*\).*/\1/p' "$KWANTO_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
for run in 1 2; do
    env -u SOURCE_DATE_EPOCH "$KWANTO_CPACK" -G DEB --config "$release/CPackConfig.cmake" \
        -B "$tmp/out$run" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
done
for name in kwanto kwanto-pdf; do
    packages=("$tmp"/out1/"${name}"_*.deb)
    deb=${packages[0]}
    [ -f "$deb" ] || fail "no package $name"
    cmp -s "$deb" "$tmp/out2/$(basename "$deb")" || fail "$name is not the same when packed again"

    lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 ||
        { cat "$tmp/lintian.log"; fail "lintian reports an error or a warning in $name"; }
    cat "$tmp/lintian.log"
    ! grep -q 'hardening-' "$tmp/lintian.log" || fail "a program of $name lacks a hardening flag"

    [ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "$name: version $(dpkg-deb -f "$deb" Version)"
    maintainer=$(dpkg-deb -f "$deb" Maintainer)
    [[ $maintainer != *example.* ]] || fail "the maintainer is an example: $maintainer"
    [ -n "$(dpkg-deb -f "$deb" Homepage)" ] || fail "$name: no Homepage"

    dpkg-deb -x "$deb" "$tmp/root-$name"
    doc=$tmp/root-$name/usr/share/doc/$name
    head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file of $name is not machine-readable"
    grep -q '^License: Expat' "$doc/copyright" || fail "the copyright file of $name names no MIT (Expat) licence"
    gzip -t "$doc/changelog.Debian.gz" || fail "the changelog of $name is not compressed"
    ! find "$doc" -type f -size +4k ! -name '*.gz' ! -name copyright | grep . ||
        fail "documentation above 4 KB is not compressed"
    # Every file of the package has the time of the changelog's entry.
    dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time |
        awk -v want="$(date -u -d "@$epoch" '+%F %T')" \
        '{ if ($4 " " $5 != want) { print; bad = 1 } } END { exit bad }' ||
        fail "files of $name whose time is not the changelog's ($(date -u -d "@$epoch"))"
done
gzip -t "$tmp/root-kwanto/usr/share/doc/kwanto/README.md.gz" || fail "README not compressed"

for page in "$KWANTO_SOURCE_DIR"/man/*.1 "$KWANTO_SOURCE_DIR"/man/*/man1/*.1; do
    [ -f "$page" ] || continue
    MANWIDTH=80 man -l "$page" 2>/dev/null | col -b | python3 -c '
import sys
wide = [l.rstrip("\n") for l in sys.stdin if len(l.rstrip("\n")) > 80]
for l in wide: print(len(l), l)
sys.exit(1 if wide else 0)' || fail "$(basename "$page") is wider than 80 columns"
done
echo "ok: lintian on both packages, packed again the same, man pages within 80 columns"
