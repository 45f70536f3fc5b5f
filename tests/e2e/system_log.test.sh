# What an administrator finds in the system log: a line for a failed save, a
# rescue (with its path), changes kept nowhere, a refused lock (who was
# refused, who holds it), a write refused by the gate and a rescue taken
# back, each under the ident of its command, and never a student's name or a
# grade (the gate's line is checked by the unit test of the system log). The log is a socket of the test's own: the commands run in a mount
# namespace of their own, where /dev is laid over with an empty /dev/log and
# that socket bound onto it (as root).
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

[ "$(id -u)" = 0 ] || { echo "skipped: laying a socket over /dev/log takes root"; exit 77; }
logdir=$E2E_TMP/log
mkdir -p "$logdir/upper" "$logdir/work" "$logdir/socket"
touch "$logdir/upper/log"
log=$logdir/lines
: >"$log"
python3 - "$logdir/socket/log" "$log" <<'PY' &
import os, socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o666)
with open(sys.argv[2], "ab", buffering=0) as out:
    while True:
        out.write(s.recv(65536) + b"\n")
PY
listener=$!
_log_cleanup() {
    local status=$?
    kill "$listener" 2>/dev/null
    (exit $status)
    _e2e_cleanup
}
trap _log_cleanup EXIT
for ((i = 0; i < 50; i++)); do [ -S "$logdir/socket/log" ] && break; sleep 0.1; done

in_log_namespace='mount -t overlay overlay -o "lowerdir=/dev,upperdir=$0/upper,workdir=$0/work" /dev && mount --bind "$0/socket/log" /dev/log && exec "$@"'
with_log() { unshare -m --propagation private sh -c "$in_log_namespace" "$logdir" "$@"; }
with_log true || { echo "skipped: no overlay mount in a private mount namespace here"; exit 77; }

# wait_logged TEXT: polls the log for a line that holds TEXT.
_logged() { grep -qF -- "$1" "$log"; }
wait_logged() { _e2e_poll _logged "$1" || fail "not logged: \"$1\"; the log: $(cat "$log")"; }

real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/kwanto-with-log
cat >"$KWANTO_BIN" <<WRAPPER
#!/bin/sh
exec unshare -m --propagation private sh -c '$in_log_namespace' "$logdir" "$real_bin"
WRAPPER
chmod 755 "$KWANTO_BIN"
list=$E2E_WORK/KLNE3B_.SDF

# A save that fails (the list replaced under the program: 32) and its rescue.
copy_fixture KLNE3B_.SDF
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
grade_first_student 7
sed 's/^2,Leerling Twee,,0,/2,Leerling Twee,,50,/' "$E2E_DIR/fixtures/KLNE3B_.SDF" >"$E2E_WORK/.edit"
mv "$E2E_WORK/.edit" "$list"
leave_refused_32
confirm_stop_failing "FOUTMELDING : 32" 3
rescue=$RESCUE_DIR/$(newest_rescue)
wait_logged "kwanto["
wait_logged "save of $list by $(id -un) failed (DOS error 32"
wait_logged "changes to $list by $(id -un) kept in the rescue file $rescue"

# The rescue taken back.
(cd "$E2E_WORK" && XDG_STATE_HOME=$E2E_STATE with_log "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF --restore "$rescue" >/dev/null 2>"$E2E_TMP/err") ||
    fail "--restore: $(cat "$E2E_TMP/err")"
wait_logged "kwanto-list["
wait_logged "rescue file $rescue taken back into $list by $(id -un)"

# Changes kept nowhere: every write fails as on a full disk.
cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$list"
KWANTO_BIN=$E2E_TMP/kwanto-no-room
printf '#!/bin/sh\ntrap "" XFSZ\nulimit -f 0\nexec unshare -m --propagation private sh -c '\''%s'\'' "%s" "%s"\n' \
    "$in_log_namespace" "$logdir" "$real_bin" >"$KWANTO_BIN"
chmod 755 "$KWANTO_BIN"
new_terminal
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
change_and_leave 7
wait_for "FOUTMELDING : 39"
send_keys Enter
wait_for "Wilt U stoppen ?"
confirm_stop_failing "FOUTMELDING : 39" 4
wait_logged "changes to $list by $(id -un) could not be kept anywhere (DOS error 39"

# A refused lock: a colleague's kwanto-list while the program holds the list.
KWANTO_BIN=$E2E_TMP/kwanto-with-log
cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$list"
chmod 666 "$list"
chmod 777 "$E2E_WORK"
new_terminal
start_in_shell XDG_STATE_HOME="$E2E_STATE"
open_ne3b
status=0
(cd "$E2E_WORK" && with_log setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" 2>"$E2E_TMP/err") || status=$?
[ "$status" = 1 ] || fail "add of a held list gave $status: $(cat "$E2E_TMP/err")"
pid=$(kwanto_pid)
wait_logged "nobody was refused $list: it is held by $(id -un) (process $pid on $(hostname))"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop 0

# kwanto-printer's failed save of the settings file (a file-size limit).
tool="$(dirname "$real_bin")/kwanto-printer"
mkdir -p "$E2E_WORK/C/SYSTEM"
status=0
(ulimit -f 0; KWANTO_DRIVE_C=$E2E_WORK/C with_log "$tool" --left 5 >/dev/null 2>&1) || status=$?
[ "$status" = 2 ] || fail "kwanto-printer under a file-size limit gave $status"
wait_logged "kwanto-printer["
wait_logged "save of $E2E_WORK/C/SYSTEM/PERMDATA.DAT by $(id -un) failed (DOS error 39: File too large)"

# No line names a student or holds a grade.
for text in "Leerling" "Een" "Twee" "Noor" "Vries" ",70" "7.0" "7,0"; do
    ! grep -qF -- "$text" "$log" || fail "the log holds \"$text\": $(grep -F -- "$text" "$log")"
done
grep -q '^<1[0-5]>' "$log" || fail "the lines are not of the user facility: $(cat "$log")"
