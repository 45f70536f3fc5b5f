# scripts/need-packages.sh as root with a package missing: both apt-get steps
# wait for the package manager's lock that another install holds, instead of
# failing at once. The package tools are stand-ins on PATH that record what
# they were asked (a real install has no place in a test).
set -eu
script=$1/scripts/need-packages.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cat >"$tmp/bin/dpkg-query" <<'STUB'
#!/bin/sh
[ "$3" = tmux ] && exit 1 # tmux is missing, all else is there
echo installed
STUB
printf '#!/bin/sh\necho 0\n' >"$tmp/bin/id"
printf '#!/bin/sh\necho "$*" >>"%s/apt-calls"\n' "$tmp" >"$tmp/bin/apt-get"
chmod +x "$tmp/bin/"*
PATH="$tmp/bin:$PATH" sh "$script" test >/dev/null
calls=$(cat "$tmp/apt-calls")
expected="update -qq -o DPkg::Lock::Timeout=600
install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 tmux"
[ "$calls" = "$expected" ] || { echo "apt-get was called as:"; echo "$calls"; exit 1; }
: >"$tmp/apt-calls"
PATH="$tmp/bin:$PATH" KWANTO_APT_LOCK_WAIT=5 sh "$script" test >/dev/null
grep -c 'DPkg::Lock::Timeout=5\( \|$\)' "$tmp/apt-calls" | grep -qx 2 || { cat "$tmp/apt-calls"; exit 1; }
