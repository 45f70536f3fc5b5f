#!/bin/sh
# Checks that the Debian packages a make target needs are installed.
#   scripts/need-packages.sh run|test|bench|package
# Missing packages are installed when this runs as root (apt-get update once,
# then one apt-get install); otherwise it prints the one apt-get line that is
# needed and fails. Nothing is done where dpkg-query is missing (not Debian).
# While another install holds the package manager's lock, both steps wait for
# it (up to KWANTO_APT_LOCK_WAIT seconds, 600 by default) instead of failing.
set -eu

build="cmake g++ make pkg-config gettext libncurses-dev libcups2-dev libxlsxwriter-dev libzip-dev libexpat1-dev
       libcairo2-dev libpango1.0-dev fonts-dejavu-core"
case "${1:-run}" in
run) want="$build" ;;
test) want="$build libgtest-dev tmux clang libclang-rt-14-dev mandoc dpkg-dev gzip
           cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
           python3 python3-openpyxl libreoffice-calc-nogui python3-uno util-linux unzip lintian acl strace
           faketime time" ;;
bench) want="$build libbenchmark-dev valgrind" ;;
package) want="$build dpkg-dev" ;;
*) echo "usage: $0 run|test|bench|package" >&2; exit 2 ;;
esac

command -v dpkg-query >/dev/null 2>&1 || exit 0

missing=
for p in $want; do
    st=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$st" = installed ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

line="apt-get install -y --no-install-recommends$missing"
if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages; install them with:" >&2
    echo "  sudo $line" >&2
    exit 1
fi
echo "installing the missing Debian packages:$missing"
export DEBIAN_FRONTEND=noninteractive
wait="-o DPkg::Lock::Timeout=${KWANTO_APT_LOCK_WAIT:-600}"
# shellcheck disable=SC2086
apt-get update -qq $wait
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $wait $missing
