# The administrator's /etc/kwanto/kwanto.conf for a test (sourced after
# harness.sh): /etc is never touched; a folder of the case is laid over it
# with overlayfs in a mount namespace of the test's own, where the commands
# run. The case skips (77) where it does not run as root or the kernel gives
# no overlay mount in a private namespace. Sets `etc`: write the
# administrator's file to "$etc/upper/kwanto/kwanto.conf".
[ "$(id -u)" = 0 ] || { echo "skipped: laying a file over /etc takes root"; exit 77; }
etc=$E2E_TMP/etc
mkdir -p "$etc/upper/kwanto" "$etc/work"
unshare -m --propagation private sh -c \
    'mount -t overlay overlay -o "lowerdir=/etc,upperdir=$0/upper,workdir=$0/work" /etc' "$etc" ||
    { echo "skipped: no overlay mount in a private mount namespace here"; exit 77; }
