# Commands run by the real accounts of account_steps.sh (sourced after it):
# kwanto-list, the two commands it hands workbooks and PDFs to, and the
# message catalogues are copied to a folder of the case that every account
# can reach, as the build tree may be in a folder that only its owner can
# enter.

reach=$E2E_TMP/reach
mkdir -p "$reach/bin"
cp "$KWANTO_LIST_BIN" "$reach/bin/kwanto-list"
for part in kwanto-list-full kwanto-list-pdf; do
    if [ -x "$(dirname "$KWANTO_LIST_BIN")/$part" ]; then
        cp "$(dirname "$KWANTO_LIST_BIN")/$part" "$reach/bin/"
    fi
done
if [ -n "${KWANTO_LOCALEDIR:-}" ] && [ -d "$KWANTO_LOCALEDIR" ]; then
    cp -R "$KWANTO_LOCALEDIR" "$reach/locale"
fi
chmod -R a+rX "$reach"
chmod 0755 "$reach" "$reach/bin"
KL=$reach/bin/kwanto-list

# run_as USER UMASK DIR COMMAND...: the command as USER (with the groups of
# that account) with UMASK in DIR, with English messages, a state folder of
# USER's own and the sanitizers' logs where the case finds them.
run_as() {
    local user=$1 mask=$2 dir=$3
    shift 3
    mkdir -p "$E2E_TMP/state-$user"
    chown "$user" "$E2E_TMP/state-$user"
    (cd "$dir" && env -u XDG_RUNTIME_DIR LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= \
        TMPDIR=/tmp KWANTO_LOCALEDIR="$reach/locale" \
        XDG_STATE_HOME="$E2E_TMP/state-$user" \
        "ASAN_OPTIONS=log_path=$E2E_TMP/asan:detect_leaks=1" \
        "UBSAN_OPTIONS=log_path=$E2E_TMP/ubsan:print_stacktrace=1:halt_on_error=1" \
        setpriv --reuid="$user" --regid="$user" --init-groups \
        sh -c 'umask "$0"; exec "$@"' "$mask" "$@")
}

# private_folder USER NAME: a folder of USER's alone (0700) in the case's
# folder; its path.
private_folder() {
    local dir=$E2E_TMP/$2
    mkdir -p "$dir"
    chown "$1:$1" "$dir"
    chmod 0700 "$dir"
    echo "$dir"
}
