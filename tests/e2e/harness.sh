# Real-terminal tests: each tests/e2e/NAME.test.sh sources this file and drives
# the built program in a detached tmux session of exactly 40x8.
#
# CTest runs a case with KWANTO_BIN (the program), KWANTO_SOURCE_DIR (the
# repository) and E2E_DIR (this folder) set. Every case gets its own tmux
# server (private socket, no configuration file) and a fresh temporary
# working directory $E2E_WORK, with drive C: at $E2E_WORK/C and the state
# folder (rescue files) at $E2E_TMP/state; all are removed
# on every way out. Sanitizer reports go to log files in the temporary
# directory, and a case with such a log fails.
#
# A case in a few lines:
#   source "$E2E_DIR/harness.sh"
#   copy_fixture KLNE3B_.SDF          # from tests/e2e/fixtures/ into $E2E_WORK
#   start_kwanto                      # or: start_kwanto KWANTO_PRN=file:out.txt
#   wait_for "Kiezen cijferlijst:"    # polls the screen, fails after 10 s
#   send_keys n e Enter               # tmux key names: Enter Escape BSpace Up F7 M-m ...
#   expect_screen <<'EOF'             # all 8 rows; trailing blanks do not count
#   ...8 rows...
#   EOF
#   expect_screen_file banner.txt     # the same from tests/e2e/screens/banner.txt
#   expect_cursor 36 7                # the terminal's cursor (column, row)
#   send_keys j
#   wait_exit 0                       # the program ended with this exit status
#
# start_in_shell runs the program from a shell inside the pane, which prints
# "TTY=OK" (or "TTY=CHANGED") and "EXIT=<status>" after the program, so a case
# can see what the program left in the terminal (wait_for_output also looks at
# the rows scrolled off the top; pane_history prints them).
# A terminal larger than 40x8 shows the picture in its middle: picture_at
# COLUMN ROW tells the screen functions where to look.
# Also: resize_terminal COLUMNS LINES, wait_for_size COLUMNS LINES (until
# the terminal has that size), kwanto_pid (for kill), wait_killed
# SIGNAL-NUMBER, expect_alive, end_by_signal NAME, left_in_work and
# expect_only_in_work (what the working folder holds), fail MESSAGE (shows
# the screen). Polls time out after $E2E_TIMEOUT seconds (10).
# new_terminal gives a case a fresh terminal for its next start;
# programs_for_others gives a case that runs the programs as another account
# copies that the account can reach.

set -euo pipefail

: "${KWANTO_BIN:?KWANTO_BIN must name the built program}"
: "${E2E_DIR:?E2E_DIR must name the tests/e2e folder}"

E2E_NAME=$(basename "$0" .test.sh)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kwanto-e2e-$E2E_NAME.XXXXXX")
E2E_WORK=$E2E_TMP/work
# Every start gets a server of its own (see _e2e_start); E2E_SOCKET names the
# one in use.
E2E_SOCKET_BASE="kwanto-e2e-$E2E_NAME-$$"
E2E_STARTS=0
E2E_SOCKET="$E2E_SOCKET_BASE-0"
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SESSION=e2e
mkdir -p "$E2E_WORK/C"
# The leak check passes over the libraries' own caches (see tests/lsan.supp),
# in the programs the cases start and in those they run directly.
E2E_SUPPRESSIONS=$(cd "$E2E_DIR/.." && pwd)/lsan.supp
export LSAN_OPTIONS=suppressions=$E2E_SUPPRESSIONS:print_suppressions=0

tmx() { tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"; }

# Where the program's picture stands in the pane, as "COLUMN ROW" of its top
# left cell: 0 0 unless a case that runs in a larger terminal says otherwise
# with picture_at.
E2E_PICTURE="0 0"

# picture_at COLUMN ROW: the screen functions look at the 40x8 cells from
# there (where a larger terminal shows the picture in its middle).
picture_at() { E2E_PICTURE="$1 $2"; }

# The current screen, as capture-pane prints it, trailing blanks removed from
# every row and always exactly 8 rows: the 40x8 cells of the picture.
screen_now() {
    if [ "$E2E_PICTURE" = "0 0" ]; then
        tmx capture-pane -p -t "$E2E_SESSION" | _e2e_rows
    else
        tmx capture-pane -p -t "$E2E_SESSION" | _e2e_cells $E2E_PICTURE 40 8 | _e2e_rows
    fi
}

# _e2e_cells COLUMN ROW WIDTH HEIGHT: the rectangle of standard input's
# characters (UTF-8) from that cell, padded with blanks.
_e2e_cells() {
    PYTHONIOENCODING=utf-8 python3 -c '
import sys
column, row, width, height = map(int, sys.argv[1:5])
lines = sys.stdin.read().split("\n")
for r in range(row, row + height):
    text = lines[r] if r < len(lines) else ""
    print(text[column:column + width].ljust(width))' "$@"
}

# Standard input as 8 rows without trailing blanks.
_e2e_rows() {
    awk '{ sub(/[ \t]+$/, ""); if (NR <= 8) print } END { for (i = NR + 1; i <= 8; i++) print "" }'
}

# The pane's text including what scrolled off the top (up to 200 rows).
pane_history() { tmx capture-pane -p -S -200 -t "$E2E_SESSION" | sed 's/[[:space:]]*$//'; }

fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    echo "---- screen ----" >&2
    screen_now >&2 || true
    echo "----------------" >&2
    exit 1
}

_e2e_sanitizer_logs() {
    local found=0 log
    for log in "$E2E_TMP"/asan.* "$E2E_TMP"/ubsan.*; do
        [ -e "$log" ] || continue
        found=1
        echo "---- sanitizer report $log ----" >&2
        cat "$log" >&2
    done
    return $found
}

_e2e_cleanup() {
    local status=$?
    trap - EXIT
    if ! _e2e_sanitizer_logs; then
        echo "FAIL ($E2E_NAME): the sanitizers reported errors" >&2
        status=1
    fi
    tmx kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET_BASE"-*
    rm -rf "$E2E_TMP"
    exit $status
}
trap _e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Copies a file or folder from tests/e2e/fixtures/ (or any path) into the
# working directory, optionally under another name.
copy_fixture() {
    local from=$1 to=${2:-$(basename "$1")}
    [ -e "$from" ] || from=$E2E_DIR/fixtures/$1
    mkdir -p "$(dirname "$E2E_WORK/$to")"
    cp -R "$from" "$E2E_WORK/$to"
}

# programs_for_others: a case that runs the programs as another account
# first calls this. The build tree may lie in a folder that only its owner
# can enter (a home folder of mode 0700, as Debian makes them), where another
# account can neither run the programs nor read their catalogues; so the
# programs (with kwanto-list-full and kwanto-list-pdf beside kwanto-list, where it looks), the
# catalogues and the leak check's suppressions are copied to
# $E2E_TMP/programs, which every account may enter and read, and
# KWANTO_BIN, KWANTO_LIST_BIN, KWANTO_LOCALEDIR and the suppressions name the
# copies from here on. The copies go with $E2E_TMP.
programs_for_others() {
    local to=$E2E_TMP/programs from name
    [ -d "$to" ] && return
    mkdir -p "$to"
    for from in "$KWANTO_BIN" ${KWANTO_LIST_BIN:+"$KWANTO_LIST_BIN"}; do
        cp "$from" "$to/"
        for name in kwanto-list-full kwanto-list-pdf kwanto-printer; do
            [ ! -e "$(dirname "$from")/$name" ] || cp "$(dirname "$from")/$name" "$to/"
        done
    done
    from=${KWANTO_LOCALEDIR:-$(dirname "$KWANTO_BIN")/locale}
    [ ! -d "$from" ] || cp -R "$from" "$to/locale"
    cp "$E2E_SUPPRESSIONS" "$to/lsan.supp"
    chmod -R a+rX "$to"
    chmod a+x "$E2E_TMP"
    KWANTO_BIN=$to/$(basename "$KWANTO_BIN")
    [ -z "${KWANTO_LIST_BIN:-}" ] || KWANTO_LIST_BIN=$to/$(basename "$KWANTO_LIST_BIN")
    [ ! -d "$to/locale" ] || export KWANTO_LOCALEDIR=$to/locale
    E2E_SUPPRESSIONS=$to/lsan.supp
    export LSAN_OPTIONS=suppressions=$E2E_SUPPRESSIONS:print_suppressions=0
}

# The environment every run gets; extra NAME=value words come last and win.
_e2e_env() {
    printf '%s\n' \
        LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= TERM=tmux-256color \
        "KWANTO_DRIVE_C=$E2E_WORK/C" "XDG_STATE_HOME=$E2E_TMP/state" \
        "ASAN_OPTIONS=log_path=$E2E_TMP/asan:detect_leaks=1" \
        "UBSAN_OPTIONS=log_path=$E2E_TMP/ubsan:print_stacktrace=1:halt_on_error=1" \
        "LSAN_OPTIONS=suppressions=$E2E_SUPPRESSIONS:print_suppressions=0" \
        "$@"
}

# Starts a command in the 40x8 session; remain-on-exit is set before the
# command runs, so a quick end is still seen.
_e2e_start() {
    # A server that was just killed may still hold its socket for a moment, and
    # a client that reaches it then fails; so each start uses a new socket.
    tmx kill-server >/dev/null 2>&1 || true
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_SOCKET="$E2E_SOCKET_BASE-$E2E_STARTS"
    tmx start-server \; \
        set-option -g status off \; \
        set-option -g remain-on-exit on \; \
        set-option -g default-terminal tmux-256color \; \
        new-session -d -s "$E2E_SESSION" -x 40 -y 8 -c "$E2E_WORK" "$@"
}

# start_kwanto [NAME=value ...]: the program with extra environment.
start_kwanto() {
    [ -x "$KWANTO_BIN" ] || fail "no program at $KWANTO_BIN"
    local env
    mapfile -t env < <(_e2e_env "$@")
    _e2e_start env "${env[@]}" "$KWANTO_BIN"
}

# start_in_shell [NAME=value ...]: the program run by a shell in the pane,
# which then reports whether the terminal modes are as before and the status.
start_in_shell() {
    [ -x "$KWANTO_BIN" ] || fail "no program at $KWANTO_BIN"
    local env
    mapfile -t env < <(_e2e_env "$@")
    _e2e_start env "${env[@]}" sh -c '
        before=$(stty -g)
        "$0"
        status=$?
        if [ "$(stty -g)" = "$before" ]; then echo TTY=OK; else echo TTY=CHANGED; fi
        echo "EXIT=$status"' "$KWANTO_BIN"
}

# new_terminal: ends the current terminal; the next start_* runs in a new
# tmux server (every start gets a socket of its own, see _e2e_start).
new_terminal() { tmx kill-server >/dev/null 2>&1 || true; }

send_keys() { tmx send-keys -t "$E2E_SESSION" "$@"; }

# Resizes the terminal the program runs in.
resize_terminal() { tmx resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

# wait_for_size COLUMNS LINES: until the pane's terminal has that size, as
# the program asks the kernel for it.
_e2e_size=
_e2e_size_is() { [ "$(stty -F "$(tmx display -p -t "$E2E_SESSION" '#{pane_tty}')" size)" = "$_e2e_size" ]; }
wait_for_size() {
    _e2e_size="$2 $1"
    _e2e_poll _e2e_size_is || fail "the terminal never got the size $1 x $2"
}

# The process id of the program (the pane's process, or its child when it runs
# from a shell).
kwanto_pid() {
    local pane child
    pane=$(tmx display -p -t "$E2E_SESSION" '#{pane_pid}')
    if [ "$(cat "/proc/$pane/comm")" = "$(basename "$KWANTO_BIN" | cut -c1-15)" ]; then
        echo "$pane"
        return
    fi
    child=$(cat "/proc/$pane/task/$pane/children")
    [ -n "$child" ] || fail "the program is not running"
    echo "${child%% *}"
}

# Polls until cmd succeeds or the timeout passes.
_e2e_poll() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while ! "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

_e2e_screen_has() { local s; s=$(screen_now) && [[ $s == *"$1"* ]]; }
_e2e_history_has() { local s; s=$(pane_history) && [[ $s == *"$1"* ]]; }

# wait_for TEXT: until the screen shows the text.
wait_for() { _e2e_poll _e2e_screen_has "$1" || fail "the screen never showed \"$1\""; }

# wait_for_output TEXT: until the pane shows the text, also above the screen.
wait_for_output() { _e2e_poll _e2e_history_has "$1" || fail "the pane never showed \"$1\""; }

_e2e_expected=
_e2e_screen_is() { [ "$(screen_now)" = "$_e2e_expected" ]; }

# expect_screen: until the screen is the 8 rows given on standard input
# (trailing blanks do not count); fails with a diff.
expect_screen() {
    _e2e_expected=$(_e2e_rows)
    if ! _e2e_poll _e2e_screen_is; then
        diff -u <(printf '%s\n' "$_e2e_expected") <(screen_now) >&2 || true
        fail "the screen is not as expected"
    fi
}

# expect_screen_file NAME: the same with tests/e2e/screens/NAME.
expect_screen_file() { expect_screen <"$E2E_DIR/screens/$1"; }

_e2e_cursor=
_e2e_cursor_is() { [ "$(tmx display -p -t "$E2E_SESSION" '#{cursor_x} #{cursor_y}')" = "$_e2e_cursor" ]; }

# expect_cursor COLUMN ROW: until the terminal's cursor stands there.
expect_cursor() {
    _e2e_cursor="$1 $2"
    _e2e_poll _e2e_cursor_is ||
        fail "cursor at $(tmx display -p -t "$E2E_SESSION" '#{cursor_x} #{cursor_y}'), expected $1 $2"
}

_e2e_pane_dead() { [ "$(tmx display -p -t "$E2E_SESSION" '#{pane_dead}')" = 1 ]; }

# The pane's end as "status signal". tmux marks the pane dead when its
# terminal closes and has the status once it has reaped the process; a tmux
# built with utempter can miss that SIGCHLD, so it is sent the signal again.
_e2e_end=
_e2e_pane_ended() {
    _e2e_end=$(tmx display -p -t "$E2E_SESSION" '#{pane_dead}:#{pane_dead_status} #{pane_dead_signal}')
    case $_e2e_end in
    "1: ")
        kill -s CHLD "$(tmx display -p '#{pid}')" 2>/dev/null || true
        return 1
        ;;
    1:*) _e2e_end=${_e2e_end#1:} ;;
    *) return 1 ;;
    esac
}

# wait_exit STATUS: until the program has ended, then checks its exit status.
wait_exit() {
    _e2e_poll _e2e_pane_ended || fail "the program did not end"
    [ "$_e2e_end" = "$1 " ] || fail "the program ended with \"$_e2e_end\" (status signal), expected status $1"
}

# wait_killed SIGNAL: until the program has ended by the signal (a number).
wait_killed() {
    _e2e_poll _e2e_pane_ended || fail "the program did not end"
    [ "$_e2e_end" = " $1" ] || fail "the program ended with \"$_e2e_end\" (status signal), expected signal $1"
}

# The program is still running.
expect_alive() { ! _e2e_pane_dead || fail "the program has ended"; }

# end_by_signal SIGNAL [PID]: sends the signal (a name) to the program run by
# start_in_shell (or to PID) and waits until the shell reports the status of
# a death by it (128 + its number) and the terminal's modes as before; the
# terminal is off the program's alternate screen then.
end_by_signal() {
    local signal=$1 pid=${2:-}
    [ -n "$pid" ] || pid=$(kwanto_pid)
    kill -s "$signal" "$pid"
    wait_for_output "EXIT=$((128 + $(kill -l "$signal")))"
    wait_for_output "TTY=OK"
    [ "$(tmx display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] ||
        fail "the terminal is still on the program's screen after SIG$signal"
}

# What the working folder holds besides drive C: and the names given.
left_in_work() { # name...
    local skip=(-e C) name
    for name in "$@"; do skip+=(-e "$name"); done
    (cd "$E2E_WORK" && ls -A | grep -v -x "${skip[@]}" || true)
}

# expect_only_in_work WHEN NAME...: the working folder holds nothing besides
# drive C: and these names.
expect_only_in_work() {
    local when=$1 rest
    shift
    rest=$(left_in_work "$@")
    [ -z "$rest" ] || fail "left beside the list ($when): $rest"
}
