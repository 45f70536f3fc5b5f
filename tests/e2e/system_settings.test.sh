# The administrator's configuration file /etc/kwanto/kwanto.conf sets the
# printer and the school once for everyone: a user without a setting of her
# own prints there and gets the school in a new list; her own file and the
# environment override it, and a wrong value stops the program before it
# draws, naming the file and the line (system_settings_slips.test.sh has the
# slips that are only told). /etc is never touched: the file is
# laid over it in a mount namespace of the test's own (as root).
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

source "$E2E_DIR/etc_steps.sh"

# The commands see /etc with the administrator's file in it.
with_etc() {
    unshare -m --propagation private sh -c \
        'mount -t overlay overlay -o "lowerdir=/etc,upperdir=$0/upper,workdir=$0/work" /etc && exec "$@"' \
        "$etc" "$@"
}
real_bin=$KWANTO_BIN
KWANTO_BIN=$E2E_TMP/kwanto-with-etc
cat >"$KWANTO_BIN" <<WRAPPER
#!/bin/sh
exec unshare -m --propagation private sh -c 'mount -t overlay overlay -o "lowerdir=/etc,upperdir=\$0/upper,workdir=\$0/work" /etc && exec "\$@"' "$etc" "$real_bin"
WRAPPER
chmod 755 "$KWANTO_BIN"

home=$E2E_TMP/home
mkdir -p "$home"
cat >"$etc/upper/kwanto/kwanto.conf" <<CONF
# The school's settings
printer = $E2E_WORK/printer.txt
school = Lyceum Oost
course = 2026/27
CONF
export HOME=$home XDG_CONFIG_HOME=$home/.config
unset XDG_CONFIG_DIRS KWANTO_PRN

# kwanto-list new takes the school and the course.
(cd "$E2E_WORK" && with_etc "$KWANTO_LIST_BIN" new ne 4b --teacher BER - <<<$'Leerling Een\nLeerling Twee' >/dev/null) ||
    fail "kwanto-list new with the system's settings"
tr -d '\r' <"$E2E_WORK/KLNE4B_.SDF" | head -n 3 | diff - <(printf 'SCHOOL:Lyceum Oost\nCURSUS:2026/27\nDOCENT:BER\n') ||
    fail "the new list's header"
# Her own file overrides the school's, the command line both.
mkdir -p "$home/.config/kwanto"
echo "school = Lyceum West" >"$home/.config/kwanto/kwanto.conf"
(cd "$E2E_WORK" && with_etc "$KWANTO_LIST_BIN" new wi 4a >/dev/null 2>&1 && with_etc "$KWANTO_LIST_BIN" new en 5c --school Noord >/dev/null 2>&1) ||
    fail "kwanto-list new with the user's settings"
[ "$(head -n 1 "$E2E_WORK/KLWI4A_.SDF" | tr -d '\r')" = "SCHOOL:Lyceum West" ] || fail "the user's school"
[ "$(head -n 1 "$E2E_WORK/KLEN5C_.SDF" | tr -d '\r')" = "SCHOOL:Noord" ] || fail "the school of the command line"
rm "$home/.config/kwanto/kwanto.conf"

# The program prints to the system's printer.
copy_fixture KLNE3B_.SDF
start_kwanto HOME="$home" XDG_CONFIG_HOME="$home/.config"
open_ne3b
send_keys 4
wait_for "Uitvoer naar PRN"
send_keys j
wait_for "Maak een keuze"
grep -q "Leerling Een" "$E2E_WORK/printer.txt" || fail "no report at the system's printer"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_exit 0

# A wrong value: the program says which and where, and does not start.
printf 'school = Lyceum Oost\nreport_charset = latin1\n' >"$etc/upper/kwanto/kwanto.conf"
new_terminal
start_in_shell HOME="$home" XDG_CONFIG_HOME="$home/.config"
wait_for_output "EXIT=2"
wait_for_line "kwanto: /etc/kwanto/kwanto.conf:2: report_charset must be cp437 or utf-8, not 'latin1'"
