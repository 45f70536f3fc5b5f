# Sourced by the packaging tests that need a release build, after setting
# `need_tools` and `need_packages` (test_setup.sh, sourced from here):
# configures and builds $KWANTO_BUILD_DIR/package-release as `make package`
# builds its tree (the second test to come finds it built). Sets `release`.
: "${KWANTO_BUILD_DIR:?}" "${KWANTO_SOURCE_DIR:?}" "${KWANTO_CPACK:=cpack}" "${KWANTO_CMAKE:=cmake}"
source "$KWANTO_SOURCE_DIR/tests/packaging/test_setup.sh"

# The release build, the packing and what follows run beside the other
# tests: at the lowest priority, so that those that wait on a terminal get
# the machine first.
renice -n 19 -p $$ >/dev/null
release=$KWANTO_BUILD_DIR/package-release
"$KWANTO_CMAKE" -S "$KWANTO_SOURCE_DIR" -B "$release" -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF \
    -DWERROR=OFF -DKWANTO_TESTS=OFF >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "configure"; }
"$KWANTO_CMAKE" --build "$release" -j 4 >"$tmp/build.log" 2>&1 || { tail -50 "$tmp/build.log"; fail "build"; }

# The time of the changelog's latest entry: its trailer line
# " -- MAINTAINER  DATE", the date after the last two blanks.
changelog_epoch() {
    local date
    date=$(sed -n 's/^ -- .*  \([^ ].*\)$/\1/p' "$KWANTO_SOURCE_DIR/debian/changelog.in" | head -n 1)
    [ -n "$date" ] || fail "debian/changelog.in has no trailer line with a date"
    date -u -d "$date" +%s || fail "debian/changelog.in: '$date' is no date"
}
