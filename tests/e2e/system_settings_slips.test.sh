# One slip in the administrator's /etc/kwanto/kwanto.conf must not stop every
# teacher: an unknown key, a key given twice and a file that a teacher may
# not read (mode 0600) are told in one line on standard error and skipped,
# and kwanto, kwanto-list and kwanto-printer work on; a wrong value of a
# known key still stops them, and so does any slip in the teacher's own
# file. --check-config lists every problem with its file and line, in all
# three, and exits 0 or 2. The file is laid over /etc in a mount namespace
# of the test's own; the unreadable file is read by a real account.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

source "$E2E_DIR/etc_steps.sh"
source "$E2E_DIR/account_steps.sh"
printer_bin=$(dirname "$KWANTO_LIST_BIN")/kwanto-printer
[ -x "$printer_bin" ] || fail "no kwanto-printer beside $KWANTO_LIST_BIN"
conf=/etc/kwanto/kwanto.conf
system=$etc/upper/kwanto/kwanto.conf
chmod 755 "$etc" "$etc/upper" "$etc/upper/kwanto"

home=$E2E_TMP/home
mkdir -p "$home/.config/kwanto"
chmod -R a+rwX "$home"
chown "$user1" "$share"
printf 'Daan\nEva\n' >"$share/roster.txt"
chmod 644 "$share/roster.txt"
export HOME=$home XDG_CONFIG_HOME=$home/.config
unset XDG_CONFIG_DIRS KWANTO_PRN KWANTO_PRN_CHARSET

# run USER COMMAND...: the command as USER (root: as it is) in $share, with
# the administrator's file over /etc; its standard output in $E2E_TMP/out,
# its standard error in $E2E_TMP/err and its status in $status.
run() {
    local user=$1
    shift
    status=0
    (cd "$share" && unshare -m --propagation private sh -c \
        'mount -t overlay overlay -o "lowerdir=/etc,upperdir=$0/upper,workdir=$0/work" /etc &&
         if [ "$1" = root ]; then shift; exec "$@"; fi
         user=$1; shift; exec setpriv --reuid="$user" --regid="$user" --init-groups "$@"' \
        "$etc" "$user" "$@") >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
}
# expect STATUS STREAM TEXT: the last run ended with STATUS and its STREAM
# (out or err) is exactly TEXT (lines; "" for nothing).
expect() {
    [ "$status" = "$1" ] || fail "status $status, expected $1: $(cat "$E2E_TMP/err")"
    diff -u <(printf '%s' "$3") "$E2E_TMP/$2" || fail "standard $2 is not as expected"
}
# program_with_etc USER: the next start_in_shell runs the program as USER
# with the administrator's file over /etc.
program_with_etc() {
    KWANTO_BIN=$E2E_TMP/kwanto-etc-$1
    cat >"$KWANTO_BIN" <<WRAPPER
#!/bin/sh
exec unshare -m --propagation private sh -c 'mount -t overlay overlay -o "lowerdir=/etc,upperdir=\$0/upper,workdir=\$0/work" /etc && exec setpriv --reuid=$1 --regid=$1 --init-groups "\$1"' "$etc" "$real_bin"
WRAPPER
    chmod 755 "$KWANTO_BIN"
}
# the program shows its banner with the settings told before it, and ends
# on a signal as always.
program_runs_and_told() {
    new_terminal
    start_in_shell HOME="$home" XDG_CONFIG_HOME="$home/.config"
    expect_screen_file banner.txt
    end_by_signal TERM
    wait_for_line "$1"
}
known="(known: drive_c, printer, report_charset, school, course, teacher, subject_names, norm_max_shortfall, norm_min_average, norm_core, norm_core_max_shortfall)"
NL=$'\n'

# A typo'd key: told once, skipped; the rest of the file is taken.
printf 'school = Lyceum Oost\nprintr = lp\n' >"$system"
told="$conf:2: unknown key 'printr' $known; the line is skipped"
run root "$KWANTO_LIST_BIN" new ne 4b roster.txt --teacher BER
expect 0 err "kwanto-list: $told$NL"
[ "$(head -n 1 "$share/KLNE4B_.SDF" | tr -d '\r')" = "SCHOOL:Lyceum Oost" ] || fail "the school of the system's file"
run root "$printer_bin"
[ "$status" = 0 ] || fail "kwanto-printer stopped on a typo'd key"
expect 0 err "kwanto-printer: $told$NL"
# An export goes through the workbook part (a hand-off): still told once.
run root "$KWANTO_LIST_BIN" export KLNE4B_.SDF -o lijst.xlsx
expect 0 err "kwanto-list: $told$NL"
program_with_etc root
program_runs_and_told "kwanto: $told"
[ "$(pane_lines | grep -c "unknown key 'printr'")" = 1 ] || fail "the program told it more than once: $(pane_lines)"

# A key given twice: the first stays, the second is told and skipped.
printf 'school = Lyceum Oost\nschool = Lyceum West\n' >"$system"
rm -f "$share/KLNE4B_.SDF"
run root "$KWANTO_LIST_BIN" new ne 4b roster.txt
expect 0 err "kwanto-list: $conf:2: 'school' is given twice; the line is skipped$NL"
[ "$(head -n 1 "$share/KLNE4B_.SDF" | tr -d '\r')" = "SCHOOL:Lyceum Oost" ] || fail "the first school"

# A wrong value of a known key stops all three, with file and line.
printf 'printr = lp\nreport_charset = latin1\n' >"$system"
wrong="$conf:2: report_charset must be cp437 or utf-8, not 'latin1'"
run root "$KWANTO_LIST_BIN" show KLNE4B_.SDF
expect 2 err "kwanto-list: $wrong$NL"
run root "$printer_bin"
expect 2 err "kwanto-printer: $wrong$NL"
program_with_etc root
new_terminal
start_in_shell HOME="$home" XDG_CONFIG_HOME="$home/.config"
wait_for_output "EXIT=2"
wait_for_line "kwanto: $wrong"

# --check-config tells every problem of the file, in all three, and 2.
printf 'printr = lp\nreport_charset = latin1\nschool = A\nschool = B\n' >"$system"
problems="$conf:1: unknown key 'printr' $known$NL$wrong$NL$conf:4: 'school' is given twice$NL"
for command in "$real_bin" "$KWANTO_LIST_BIN" "$printer_bin" "$KWANTO_LIST_BIN show"; do
    # shellcheck disable=SC2086
    run root $command --check-config
    expect 2 out "$problems"
    expect 2 err ""
done
# And a file without a problem: 0, in one line that names what was read.
printf 'school = Lyceum Oost\n' >"$system"
for command in kwanto kwanto-list kwanto-printer; do
    case $command in
    kwanto) bin=$real_bin ;;
    kwanto-list) bin=$KWANTO_LIST_BIN ;;
    *) bin=$printer_bin ;;
    esac
    run root "$bin" --check-config
    expect 0 out "$command: the settings have no problem (read: $conf)$NL"
done
run root "$KWANTO_LIST_BIN" new --check-config
expect 0 out "kwanto-list: the settings have no problem (read: $conf)$NL"

# The teacher's own file stays strict: a typo there stops all three.
echo "printr = lp" >"$home/.config/kwanto/kwanto.conf"
own="$home/.config/kwanto/kwanto.conf:1: unknown key 'printr' $known"
run root "$KWANTO_LIST_BIN" show KLNE4B_.SDF
expect 2 err "kwanto-list: $own$NL"
run root "$printer_bin"
expect 2 err "kwanto-printer: $own$NL"
run root "$real_bin" --check-config
expect 2 out "$own$NL"
program_with_etc root
new_terminal
start_in_shell HOME="$home" XDG_CONFIG_HOME="$home/.config"
wait_for_output "EXIT=2"
wait_for_line "kwanto: $own"
rm "$home/.config/kwanto/kwanto.conf"

# A system file of mode 0600: a teacher may not read it; it is told and
# skipped, and she works on; her check says so.
printf 'school = Lyceum Oost\n' >"$system"
chmod 600 "$system"
rm -f "$share/KLNE4B_.SDF"
unreadable="$conf: Permission denied"
run "$user1" "$KWANTO_LIST_BIN" new ne 4b roster.txt
expect 0 err "kwanto-list: $unreadable; the file is skipped$NL"
[ "$(head -n 1 "$share/KLNE4B_.SDF" | tr -d '\r')" = "SCHOOL:" ] || fail "a school from a file that was not read"
run "$user1" "$printer_bin"
expect 0 err "kwanto-printer: $unreadable; the file is skipped$NL"
run "$user1" "$KWANTO_LIST_BIN" --check-config
expect 2 out "$unreadable$NL"
run "$user1" "$real_bin" --check-config
expect 2 out "$unreadable$NL"
program_with_etc "$user1"
program_runs_and_told "kwanto: $unreadable; the file is skipped"
