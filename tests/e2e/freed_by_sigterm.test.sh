# An administrator frees a list: kwanto-list holders names the program that
# has it, SIGTERM to that process saves the teacher's change and frees the
# list, and the program's last line after the end says why it stopped.
# The note of who holds the list is on the list itself (a lock beyond its
# bytes), on the disk, a tmpfs and a ramfs, and gone after the end.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

free_in() { # folder kind
    local dir=$1 kind=$2 pid since out
    cp -R "$work/C" "$dir/"
    E2E_WORK=$dir
    copy_fixture KLNE3B_.SDF
    new_terminal
    start_in_shell
    open_ne3b
    grade_first_student 7
    send_keys Escape
    wait_for "Maak een keuze"
    pid=$(kwanto_pid)
    since=$(holder_since "$dir/KLNE3B_.SDF")
    [ -n "$since" ] || fail "$kind: no note of who holds the list"
    [ -z "$(ls -A "$dir" | grep '^\.')" ] || fail "$kind: beside the held list: $(ls -A "$dir")"
    out=$(cd "$dir" && "$KWANTO_LIST_BIN" holders) || fail "$kind: holders failed"
    [ "$out" = "KLNE3B_.SDF: open by $(id -un) ($(getent passwd "$(id -un)" | cut -d: -f5 | cut -d, -f1)) on $(hostname), kwanto process $pid, since $(date -d "@$since" +%H:%M); it is running" ] ||
        fail "$kind: holders told: $out"
    end_by_signal TERM "$pid"
    wait_for_line "kwanto: stopped by a signal (SIGTERM) from process $$ of $(id -un); the list was saved"
    # The line of the stop is the program's last.
    [ "$(pane_lines | grep '^kwanto: ' | tail -n 1)" = \
        "kwanto: stopped by a signal (SIGTERM) from process $$ of $(id -un); the list was saved" ] ||
        fail "$kind: the stop's line is not the last: $(pane_lines)"
    tr -d '\r' <"$dir/KLNE3B_.SDF" | grep -q "^1,Leerling Een,,70," || fail "$kind: the change was not saved"
    [ -z "$(holder_since "$dir/KLNE3B_.SDF")" ] || fail "$kind: the note is left"
    [ -z "$(ls -A "$dir" | grep '^\.')" ] || fail "$kind: left beside the list: $(ls -A "$dir")"
    [ -z "$(cd "$dir" && "$KWANTO_LIST_BIN" holders)" ] || fail "$kind: the list is still held"
}

work=$E2E_WORK
disk=$E2E_TMP/disk
mkdir "$disk"
free_in "$disk" disk

# The file systems in memory are mounted by root.
if [ "$(id -u)" = 0 ]; then
    memory=$E2E_TMP/memory
    plain=$E2E_TMP/plain
    mkdir "$memory" "$plain"
    trap 'umount -l "$memory" 2>/dev/null; umount -l "$plain" 2>/dev/null; _e2e_cleanup' EXIT
    mount -t tmpfs -o size=4m tmpfs "$memory" || fail "no tmpfs could be mounted"
    mount -t ramfs ramfs "$plain" || fail "no ramfs could be mounted"
    free_in "$memory" tmpfs
    free_in "$plain" ramfs
fi
