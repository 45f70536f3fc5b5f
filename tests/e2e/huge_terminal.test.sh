# A very large terminal costs no memory beyond what a normal one does: the
# program draws only its picture and the key legend, and stays far below the
# hundreds of megabytes that curses would take for screens of 2000 x 2000
# cells. curses is told at most 256 x 64 cells, and the picture stands in the
# middle of those (a real terminal is smaller and has it in its middle).
source "$E2E_DIR/harness.sh"

# Peak resident memory of the program, in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
expect_small() { # pid when
    local kb
    kb=$(peak_kb "$1")
    [ "$kb" -lt 65536 ] || fail "$kb kB of memory $2"
}

# Made larger while it runs.
start_kwanto
wait_for "als leraren agenda"
pid=$(kwanto_pid)
resize_terminal 2000 2000
wait_for_size 2000 2000
picture_at 108 28
expect_screen_file banner.txt
send_keys Enter
wait_for "Kiezen cijferlijst:"
expect_small "$pid" "after the terminal grew to 2000 x 2000"
resize_terminal 40 8
picture_at 0 0
wait_for "Kiezen cijferlijst:"
send_keys Escape
new_terminal

# Started in it.
mapfile -t env < <(_e2e_env)
_e2e_start sh -c 'read go; exec "$@"' sh env "${env[@]}" "$KWANTO_BIN"
resize_terminal 2000 2000
send_keys Enter
picture_at 108 28
wait_for "als leraren agenda"
expect_screen_file banner.txt
expect_small "$(kwanto_pid)" "when started in a terminal of 2000 x 2000"
send_keys Escape
new_terminal

# Stopped (SIGTSTP) and put in the foreground again (fg, SIGCONT) in it, as
# a job of a shell: curses takes the terminal up again within the same bounds,
# the picture where it was.
picture_at 0 0
mapfile -t env < <(_e2e_env PS1='$ ')
_e2e_start env "${env[@]}" bash --norc --noprofile -i
send_keys "'$KWANTO_BIN'" Enter
wait_for "als leraren agenda"
pid=$(kwanto_pid)
resize_terminal 2000 2000
picture_at 108 28
wait_for "als leraren agenda"
kill -s TSTP "$pid"
stopped() { [ "$(awk '{ print $3 }' "/proc/$pid/stat")" = T ]; }
_e2e_poll stopped || fail "the program did not stop at SIGTSTP"
send_keys fg Enter
wait_for "als leraren agenda"
expect_screen_file banner.txt
send_keys Enter
wait_for "Kiezen cijferlijst:"
expect_small "$pid" "after a stop and going on in a terminal of 2000 x 2000"
