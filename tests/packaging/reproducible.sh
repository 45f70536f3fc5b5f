#!/usr/bin/env bash
# `make package` on two different days gives the same bytes for both
# packages: the time in them is the changelog's, never the day's. The days
# are faked (faketime) for the whole of make, cmake and cpack, on the release
# tree that the lintian test builds (made here when it is not there yet), so
# nothing is compiled again. Skipped (77) without faketime or dpkg-deb.
set -euo pipefail
: "${KWANTO_SOURCE_DIR:?}"

need_tools=(faketime dpkg-deb dpkg-shlibdeps make) need_packages="Debian packages faketime, dpkg-dev, make"
source "$KWANTO_SOURCE_DIR/tests/packaging/release_build.sh"

# Two days far apart, both after today, so that make sees no file from the
# future; the monotonic clock stays true, which make's and cmake's waits use.
for day in 100 500; do
    (cd "$KWANTO_SOURCE_DIR" && env -u SOURCE_DATE_EPOCH FAKETIME_DONT_FAKE_MONOTONIC=1 \
        faketime -f "+${day}d" make package BUILD="$release" JOBS=4 CMAKE="$KWANTO_CMAKE" \
        CPACK="$KWANTO_CPACK") >"$tmp/make-$day.log" 2>&1 || { tail -30 "$tmp/make-$day.log"; fail "make package, day +$day"; }
    faked=$(env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "+${day}d" date -u +%F)
    mkdir "$tmp/day$day"
    for name in kwanto kwanto-pdf; do
        packages=("$release"/"${name}"_*.deb)
        [ -f "${packages[0]}" ] || fail "make package made no $name package on day +$day"
        mv "${packages[0]}" "$tmp/day$day/"
    done
    echo "packed on $faked"
done
for deb in "$tmp"/day100/*.deb; do
    cmp "$deb" "$tmp/day500/$(basename "$deb")" || fail "$(basename "$deb") differs between the two days"
    echo "ok: $(basename "$deb") the same on both days ($(sha256sum <"$deb" | cut -c1-16))"
done
