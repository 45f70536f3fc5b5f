# Real accounts for the terminal tests of teachers who share a server
# (sourced after harness.sh and list_steps.sh): two teachers with a group of
# their own each, as Debian makes them, both in a shared group, made for the
# case and removed after it. A case that sources this is skipped when it does
# not run as root, as only root can make accounts.

if [ "$(id -u)" != 0 ]; then
    echo "skipped: the accounts and the group of two teachers can only be made by root"
    exit 77
fi

group=kwg$$
user1=kwa$$
user2=kwb$$

# retried COMMAND...: the account tools refuse while another one holds the
# lock of /etc/passwd (cases that make accounts run side by side), so each
# call is tried again for a few seconds.
retried() {
    local i
    for ((i = 0; i < 50; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    "$@"
}

_accounts_cleanup() {
    local status=$?
    set +e
    # No process of the accounts may be left, or userdel refuses: the
    # terminals go first, and their programs end (a retry waits for that).
    tmx kill-server >/dev/null 2>&1
    retried userdel "$user1"
    retried userdel "$user2"
    getent group "$user1" >/dev/null && retried groupdel "$user1"
    getent group "$user2" >/dev/null && retried groupdel "$user2"
    retried groupdel "$group"
    (exit $status)
    _e2e_cleanup
}
trap _accounts_cleanup EXIT

retried groupadd "$group"
retried useradd -M -d /nonexistent -s /bin/sh -U -G "$group" "$user1"
retried useradd -M -d /nonexistent -s /bin/sh -U -G "$group" "$user2"

# The teachers' programs write their sanitizer logs here.
chmod 1777 "$E2E_TMP"
# They run copies of the programs that they may reach.
programs_for_others
real_bin=$KWANTO_BIN
# The folder the commands of `as` and the program run in.
share=$E2E_WORK

# as USER UMASK COMMAND...: the command as that user, with that umask, in
# $share.
as() {
    local user=$1 mask=$2
    shift 2
    (cd "$share" && setpriv --reuid="$user" --regid="$user" --init-groups \
        sh -c 'umask "$0"; exec "$@"' "$mask" "$@")
}

# program_as USER UMASK: the next start_in_shell runs the program as USER
# with UMASK, with a state folder (rescue files) of USER's own.
program_as() {
    KWANTO_BIN=$E2E_TMP/kwanto-as-$1
    printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --init-groups sh -c '\''umask %s; exec "$0"'\'' "%s"\n' \
        "$1" "$1" "$2" "$real_bin" >"$KWANTO_BIN"
    chmod 755 "$KWANTO_BIN"
    mkdir -p "$E2E_TMP/state-$1"
    chown "$1" "$E2E_TMP/state-$1"
}

# start_as USER UMASK [NAME=value ...]: the program as USER in a new terminal
# in $share.
start_as() {
    local user=$1 mask=$2
    shift 2
    program_as "$user" "$mask"
    new_terminal
    E2E_WORK=$share start_in_shell XDG_STATE_HOME="$E2E_TMP/state-$user" "$@"
}
