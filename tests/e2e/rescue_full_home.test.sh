# A teacher whose home is full (a small tmpfs as the home of a real account,
# filled to the last byte): the rescue cannot go to the state folder there.
# A list in a class folder elsewhere whose save fails gets its rescue beside
# it, hidden and private; a list in the full home itself gets it in the
# teacher's own folder under /var/tmp. The line after the end names where;
# the next load tells it on the summary's message line and after the end,
# the commands on standard error, and `kwanto-list rescue --restore` takes it
# back through the gate, the lock and the .BAK.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

[ "$(id -u)" = 0 ] || { echo "skipped: a home of its own on a tmpfs takes root"; exit 77; }
user=kwr$$
home=$E2E_TMP/home
mkdir -p "$home"
useradd -M -d "$home" -s /bin/sh -U "$user" 2>/dev/null || { sleep 1; useradd -M -d "$home" -s /bin/sh -U "$user"; }
temp_rescue=/var/tmp/kwanto-$(id -u "$user")
_full_home_cleanup() {
    local status=$?
    set +e
    tmx kill-server >/dev/null 2>&1
    umount "$home" 2>/dev/null
    rm -rf "$temp_rescue"
    for i in 1 2 3 4 5; do userdel "$user" 2>/dev/null && break; sleep 0.5; done
    getent group "$user" >/dev/null && groupdel "$user"
    (exit $status)
    _e2e_cleanup
}
trap _full_home_cleanup EXIT
mount -t tmpfs -o "size=256k,mode=0700,uid=$(id -u "$user"),gid=$(id -g "$user")" tmpfs "$home" ||
    { echo "skipped: no tmpfs can be mounted here"; exit 77; }
rm -rf "$temp_rescue"
chmod 1777 "$E2E_TMP"

# The programs and catalogues where the teacher's account can reach them
# (the build tree may be in a folder that only its owner can enter).
programs_for_others
as_user() { setpriv --reuid="$user" --regid="$user" --init-groups env HOME="$home" XDG_STATE_HOME= "$@"; }
real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/kwanto-as-user
printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --init-groups "%s"\n' "$user" "$user" "$real_bin" >"$KWANTO_BIN"
chmod 755 "$KWANTO_BIN"

# The teacher has used kwanto before: the state folder is there. Then the
# home fills up.
as_user mkdir -p -m 700 "$home/.local/state/kwanto/rescue" "$home/lists"
cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$home/lists/"
chown "$user:" "$home/lists/KLNE3B_.SDF"
class=$E2E_WORK/klas
mkdir -m 755 "$class" && chown "$user:" "$class"
cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$class/" && chown "$user:" "$class/KLNE3B_.SDF"
as_user dd if=/dev/zero of="$home/fill" bs=4k 2>/dev/null || true
[ "$(df --output=avail -k "$home" | tail -n 1 | tr -d ' ')" = 0 ] || fail "the home is not full: $(df -k "$home")"

# expect_told_at_load DIR RESCUE: the program loads the list of DIR and
# tells the rescue on the summary's message line, then after the end with
# the command that takes it back.
expect_told_at_load() {
    new_terminal
    E2E_WORK=$1 start_in_shell HOME="$home" XDG_STATE_HOME=
    choose_ne3b
    wait_for "GEREDDE CIJFERS"
    expect_screen_file summary_rescue_told.txt
    send_keys Enter
    wait_for "Maak een keuze"
    send_keys 5
    wait_for "Wilt U stoppen ?"
    confirm_stop 0
    wait_for_line "$2"
    wait_for_line "kwanto-list rescue $1/KLNE3B_.SDF"
}

# 1. The list in the class folder, replaced by an editor's save under the
# program: the save fails (32), the full home takes no rescue, so it lands
# beside the list, hidden and for the teacher alone.
editor_version=$(sed 's/^2,Leerling Twee,,0,/2,Leerling Twee,,50,/' "$E2E_DIR/fixtures/KLNE3B_.SDF")
E2E_WORK=$class start_in_shell HOME="$home" XDG_STATE_HOME=
open_ne3b
grade_first_student 7
printf '%s\r\n' "$editor_version" | as_user tee "$class/.edit" >/dev/null
mv "$class/.edit" "$class/KLNE3B_.SDF"
leave_refused_32
confirm_stop_failing "FOUTMELDING : 32" 3
rescued=$(cd "$class" && ls -A | grep '^\.KLNE3B_-.*\.rescue$' || true)
[ "$(printf '%s\n' "$rescued" | grep -c .)" = 1 ] || fail "not one hidden rescue beside the list: $(ls -A "$class")"
file=$class/$rescued
[ "$(stat -c '%a %U' "$file")" = "600 $user" ] || fail "the rescue beside the list: $(stat -c '%a %U' "$file")"
cmp -s "$file" <(expected_ne3b 70) || fail "the rescue beside the list does not hold the change"
wait_for_line "the changes are kept in $file"
[ -z "$(ls -A "$home/.local/state/kwanto/rescue")" ] || fail "something in the full state folder"
expect_told_at_load "$class" "$file"

# The commands tell it too, on standard error.
for command in show check; do
    (cd "$class" && as_user "$KWANTO_LIST_BIN" "$command" KLNE3B_.SDF >/dev/null 2>"$E2E_TMP/err") ||
        fail "$command: $(cat "$E2E_TMP/err")"
    grep -qF "KLNE3B_.SDF: a rescue file of" "$E2E_TMP/err" && grep -qF -- "--restore $file" "$E2E_TMP/err" ||
        fail "$command does not tell the rescue: $(cat "$E2E_TMP/err")"
done

# 2. The list in the full home: its save fails with a full disk, and so do
# the state folder and the list's own folder, both in the home; the rescue
# goes to the teacher's folder under /var/tmp.
new_terminal
E2E_WORK=$home/lists start_in_shell HOME="$home" XDG_STATE_HOME=
open_ne3b
change_and_leave 7
wait_for "FOUTMELDING : 39"
send_keys Enter
wait_for "Wilt U stoppen ?"
confirm_stop_failing "FOUTMELDING : 39" 3
[ "$(stat -c '%a %U' "$temp_rescue")" = "700 $user" ] || fail "the folder under /var/tmp: $(stat -c '%a %U' "$temp_rescue")"
rescued=$(ls -A "$temp_rescue")
[ "$(printf '%s\n' "$rescued" | grep -c '^KLNE3B_-.*\.SDF$')" = 1 ] || fail "no rescue under /var/tmp: $rescued"
home_file=$temp_rescue/$rescued
[ "$(stat -c %a "$home_file")" = 600 ] || fail "the rescue under /var/tmp is open to others"
cmp -s "$home_file" <(expected_ne3b 70) || fail "the rescue under /var/tmp does not hold the change"
cmp -s "$home/lists/KLNE3B_.SDF" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the list in the full home changed"
wait_for_line "the changes are kept in $home_file"
expect_told_at_load "$home/lists" "$home_file"

# kwanto-list rescue lists it with what it would change.
(cd "$home/lists" && as_user "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF >"$E2E_TMP/out" 2>"$E2E_TMP/err") ||
    fail "rescue: $(cat "$E2E_TMP/err")"
grep -qF "$home_file" "$E2E_TMP/out" && grep -qF "newer than the list" "$E2E_TMP/out" &&
    grep -qF "Leerling Een  A  - → 7.0" "$E2E_TMP/out" || fail "the rescue's listing: $(cat "$E2E_TMP/out")"

# 3. Room made, the rescue is taken back: the list holds the change, its
# .BAK the list as it was, and the next load tells nothing.
rm "$home/fill"
status=0
(cd "$home/lists" && as_user "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF --restore "$home_file" >"$E2E_TMP/out" 2>"$E2E_TMP/err") || status=$?
[ "$status" = 0 ] || fail "--restore gave $status: $(cat "$E2E_TMP/err")"
grep -qF "Leerling Een  A  - → 7.0" "$E2E_TMP/out" || fail "--restore does not show the change: $(cat "$E2E_TMP/out")"
tr -d '\r' <"$home/lists/KLNE3B_.SDF" | grep -q '^1,Leerling Een,,70,80$' || fail "the list does not hold the rescued grade"
cmp -s "$home/lists/KLNE3B_.BAK" "$E2E_DIR/fixtures/KLNE3B_.SDF" || fail "the .BAK is not the list as it was"
[ "$(stat -c %U "$home/lists/KLNE3B_.SDF")" = "$user" ] || fail "the restored list's owner"
(cd "$home/lists" && as_user "$KWANTO_LIST_BIN" show KLNE3B_.SDF >/dev/null 2>"$E2E_TMP/err") || fail "show after the restore"
[ ! -s "$E2E_TMP/err" ] || fail "a rescue is told after the restore: $(cat "$E2E_TMP/err")"

# 4. Taken back twice: the list has changed since the rescue, so it is
# refused, byte for byte; with --force it goes through.
before=$(md5sum <"$home/lists/KLNE3B_.SDF")
status=0
(cd "$home/lists" && as_user "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF --restore "$home_file" >/dev/null 2>"$E2E_TMP/err") || status=$?
[ "$status" = 1 ] || fail "a second --restore gave $status"
grep -qF "the list was changed after the rescue file was made" "$E2E_TMP/err" || fail "the refusal: $(cat "$E2E_TMP/err")"
[ "$(md5sum <"$home/lists/KLNE3B_.SDF")" = "$before" ] || fail "a refused --restore changed the list"
# The class folder's rescue, over the editor's version, with --force.
(cd "$class" && as_user "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF --restore "$file" >/dev/null 2>"$E2E_TMP/err") ||
    fail "--restore beside the list: $(cat "$E2E_TMP/err")"
tr -d '\r' <"$class/KLNE3B_.SDF" | grep -q '^1,Leerling Een,,70,80$' || fail "the class list does not hold the rescued grade"
tr -d '\r' <"$class/KLNE3B_.BAK" | grep -q '^2,Leerling Twee,,50,' || fail "the .BAK is not the editor's version"

# 5. A file that is no rescue of this list is refused.
status=0
(cd "$class" && as_user "$KWANTO_LIST_BIN" rescue KLNE3B_.SDF --restore "$class/KLNE3B_.BAK" >/dev/null 2>"$E2E_TMP/err") || status=$?
[ "$status" = 1 ] && grep -qF "is no rescue file of KLNE3B_.SDF" "$E2E_TMP/err" || fail "a .BAK taken for a rescue: $status $(cat "$E2E_TMP/err")"
