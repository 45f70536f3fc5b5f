# A colleague who may only read a list can hold it for reading and put a note
# beside it that names another teacher and process 1 (which always lives):
# the program's line after the end, kwanto-list's refusal and kwanto-list
# holders name the note's writer instead, and say it is not the named
# teacher's note. Once the colleague lets go and opens the list in the
# program herself (for reading, with her note on the list), kwanto-list
# holders names her, her full name and her living process.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
source "$E2E_DIR/account_steps.sh"

forger_pid=$E2E_TMP/forger.pid
_forged_cleanup() {
    local status=$?
    [ -s "$forger_pid" ] && kill "$(cat "$forger_pid")" 2>/dev/null
    (exit $status)
    _accounts_cleanup
}
trap _forged_cleanup EXIT

chgrp "$group" "$share"
chmod 2770 "$share"
copy_fixture KLNE3B_.SDF
chown "$user1:$group" "$share/KLNE3B_.SDF"
chmod 0640 "$share/KLNE3B_.SDF"
retried usermod -c "Bea Tweede,,," "$user2"
note=$share/.KLNE3B_.SDF.kwanto-holder

# The colleague: a lock for reading, and a note naming the owner and process 1.
as "$user2" 022 python3 - "$(id -u "$user1")" "$(hostname)" "$forger_pid" <<'PY' &
import fcntl, os, struct, sys, time
uid, host, pidfile = sys.argv[1:4]
fd = os.open("KLNE3B_.SDF", os.O_RDONLY)
F_OFD_SETLK = 37
fcntl.fcntl(fd, F_OFD_SETLK, struct.pack("hhqqi", fcntl.F_RDLCK, 0, 0, 0, 0))
with open(".KLNE3B_.SDF.kwanto-holder", "w") as f:
    f.write(f"uid={uid}\nhost={host}\npid=1\nsince={int(time.time())}\nprogram=kwanto\n")
with open(pidfile, "w") as f:
    f.write(str(os.getpid()))
time.sleep(60)
PY
_forger_ready() { [ -s "$forger_pid" ]; }
_e2e_poll _forger_ready || fail "the colleague's lock and note were never taken"
[ "$(stat -c %U "$note")" = "$user2" ] || fail "the forged note is not the colleague's file"

untrue="its holder note names $user1 but is not theirs: $user2 wrote it"

# The owner's program is refused the list: its line after the end.
start_as "$user1" 022
choose_ne3b
wait_for "FOUT NUMMER  32"
send_keys Escape
wait_for_output "EXIT=0"
wait_for_line "kwanto: KLNE3B_.SDF is open; $untrue"
pane_lines | grep -q "is open by $user1" && fail "the program believed the forged note: $(pane_lines)"

# kwanto-list's refusal, and the administrator's look.
status=0
as "$user1" 022 "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || fail "kwanto-list add of a list held by the colleague gave $status"
[ "$(cat "$E2E_TMP/err")" = "kwanto-list: KLNE3B_.SDF: the list is open; $untrue. Nothing is changed" ] ||
    fail "kwanto-list's refusal: $(cat "$E2E_TMP/err")"
as "$user1" 022 "$KWANTO_LIST_BIN" holders >"$E2E_TMP/out" 2>"$E2E_TMP/err" || fail "holders: $(cat "$E2E_TMP/err")"
[ "$(cat "$E2E_TMP/out")" = "KLNE3B_.SDF: open; $untrue" ] || fail "holders told: $(cat "$E2E_TMP/out")"

# The colleague lets go; her forged note stays (only she and root may remove
# it) but counts for nothing, and the list opens for the owner.
kill "$(cat "$forger_pid")"
: >"$forger_pid"
as "$user1" 022 "$KWANTO_LIST_BIN" holders >"$E2E_TMP/out" || fail "holders after the colleague"
[ ! -s "$E2E_TMP/out" ] || fail "holders of a list nobody holds: $(cat "$E2E_TMP/out")"
rm -f "$note"

# The colleague opens the list in the program, for reading: her note, beside
# the list, is hers and names her.
start_as "$user2" 022
choose_ne3b
wait_for "ALLEEN LEZEN"
pid=$(kwanto_pid)
noted=$(holder_since "$share/KLNE3B_.SDF")
[ -n "$noted" ] && [ ! -e "$note" ] ||
    fail "no note of the colleague on the list she may only read: $(ls -lA "$share")"
since=$(date -d "@$noted" +%H:%M)
as "$user1" 022 "$KWANTO_LIST_BIN" holders "$share" >"$E2E_TMP/out" || fail "holders of the colleague's list"
[ "$(cat "$E2E_TMP/out")" = "$share/KLNE3B_.SDF: open by $user2 (Bea Tweede) on $(hostname), kwanto process $pid, since $since; it is running" ] ||
    fail "holders told: $(cat "$E2E_TMP/out")"
send_keys Enter
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
confirm_stop
[ -z "$(holder_since "$share/KLNE3B_.SDF")" ] || fail "the colleague's note is left after her end"
