#!/usr/bin/env bash
# The Debian package of a release build, as an administrator gets it: lintian
# finds no error and no warning (and none of its hardening tags); it holds a
# machine-readable copyright file, the changelog and compressed documents;
# its maintainer and home page are the project's; the same tree packed twice
# gives the same bytes, every file with the time of SOURCE_DATE_EPOCH; the
# man pages fit 80 columns. The release tree is built here, beside the test
# build, as `make package` builds it. Skipped (77) without lintian or dpkg-deb.
set -euo pipefail
: "${KWANTO_BUILD_DIR:?}" "${KWANTO_SOURCE_DIR:?}" "${KWANTO_CPACK:=cpack}" "${KWANTO_CMAKE:=cmake}"

for tool in lintian dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian packages lintian, dpkg-dev)"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The release build, the packing and lintian run beside the other tests:
# at the lowest priority, so that those that wait on a terminal get the
# machine first.
renice -n 19 -p $$ >/dev/null

release=$KWANTO_BUILD_DIR/package-release
"$KWANTO_CMAKE" -S "$KWANTO_SOURCE_DIR" -B "$release" -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF \
    -DWERROR=OFF -DKWANTO_TESTS=OFF >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "configure"; }
"$KWANTO_CMAKE" --build "$release" -j 4 >"$tmp/build.log" 2>&1 || { tail -50 "$tmp/build.log"; fail "build"; }

epoch=$(date -d "$(sed -n 's/^ -- .*>  //p' "$KWANTO_SOURCE_DIR/debian/changelog.in" | head -n 1)" +%s)
for run in 1 2; do
    SOURCE_DATE_EPOCH=$epoch "$KWANTO_CPACK" -G DEB --config "$release/CPackConfig.cmake" \
        -B "$tmp/out$run" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
done
packages=("$tmp"/out1/*.deb)
deb=${packages[0]}
[ -f "$deb" ] || fail "no package"
cmp -s "$deb" "$tmp/out2/$(basename "$deb")" || fail "the package is not the same when packed again"

lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 ||
    { cat "$tmp/lintian.log"; fail "lintian reports an error or a warning"; }
cat "$tmp/lintian.log"
! grep -q 'hardening-' "$tmp/lintian.log" || fail "a program lacks a hardening flag"

[ "$(dpkg-deb -f "$deb" Version)" = 1.0-1 ] || fail "version $(dpkg-deb -f "$deb" Version)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer != *example.* ]] || fail "the maintainer is an example: $maintainer"
[ -n "$(dpkg-deb -f "$deb" Homepage)" ] || fail "no Homepage"

dpkg-deb -x "$deb" "$tmp/root"
doc=$tmp/root/usr/share/doc/kwanto
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
grep -q '^License: Expat' "$doc/copyright" || fail "the copyright file names no MIT (Expat) licence"
gzip -t "$doc/changelog.Debian.gz" "$doc/README.md.gz" || fail "changelog or README not compressed"
! find "$doc" -type f -size +4k ! -name '*.gz' ! -name copyright | grep . ||
    fail "documentation above 4 KB is not compressed"
# Every file of the package has the time of SOURCE_DATE_EPOCH.
dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk -v want="$(date -u -d "@$epoch" '+%F %T')" \
    '{ if ($4 " " $5 != want) { print; bad = 1 } } END { exit bad }' TZ=UTC ||
    fail "files whose time is not SOURCE_DATE_EPOCH"

for page in "$KWANTO_SOURCE_DIR"/man/*.1 "$KWANTO_SOURCE_DIR"/man/*/man1/*.1; do
    [ -f "$page" ] || continue
    MANWIDTH=80 man -l "$page" 2>/dev/null | col -b | python3 -c '
import sys
wide = [l.rstrip("\n") for l in sys.stdin if len(l.rstrip("\n")) > 80]
for l in wide: print(len(l), l)
sys.exit(1 if wide else 0)' || fail "$(basename "$page") is wider than 80 columns"
done
echo "ok: lintian, reproducible, man pages within 80 columns"
