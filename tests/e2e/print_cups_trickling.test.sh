# A print scheduler that takes the report and then answers it with a body
# that never ends, a few bytes at a time: SIGTERM, SIGHUP and a closed
# terminal while the program waits for it save the changed list and end the
# program within 2 s (the print counts as failed), as at any other moment.
# The same for SIGTERM while the printer check waits for a scheduler that
# answers the question for the queue's state that way.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

fake_pids=()
trap 'kill "${fake_pids[@]}" 2>/dev/null || true; _e2e_cleanup' EXIT
_fake_ready() { [ -f "$fake_dir/ready" ]; }
_trickling() { [ -f "$fake_dir/ready.trickling" ]; }

# start_fake MODE: a fake scheduler of tests/printing/fake_scheduler.py in
# $fake_dir, the one the program is given from now on.
start_fake() {
    fake_dir=$E2E_TMP/fake-$1
    mkdir -p "$fake_dir"
    python3 "$KWANTO_SOURCE_DIR/tests/printing/fake_scheduler.py" "$1" \
        "$fake_dir/cups.sock" "$fake_dir/ready" </dev/null >/dev/null 2>&1 &
    fake_pids+=($!)
    _e2e_poll _fake_ready || fail "the fake scheduler did not start"
}

_gone() { [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
ms_now() { date +%s%3N; }

# A changed list NE 3B at the menu, then menu choice 4 to the fake's queue
# until its answer trickles.
print_changed_list() {
    rm -f "$E2E_WORK/KLNE3B_.SDF" "$E2E_WORK/KLNE3B_.BAK" "$fake_dir/ready.trickling"
    copy_fixture KLNE3B_.SDF
    "$@" "CUPS_SERVER=$fake_dir/cups.sock" KWANTO_PRN=cups:FAKE "HOME=$E2E_TMP"
    open_ne3b
    grade_first_student 6
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 4
    wait_for "Is dat accoord ?"
    send_keys j
    _e2e_poll _trickling || fail "no answer of the scheduler trickles"
}

# STOP WHAT: the program ends within 2 s of the stop, with the change saved.
expect_stopped_in_time() {
    local pid=$1 since=$2 what=$3
    _e2e_poll _gone "$pid" || fail "the program still runs after $what"
    local took=$(($(ms_now) - since))
    echo "ended $took ms after $what" >&2
    [ "$took" -le 2000 ] || fail "the program took $took ms to end after $what"
    _e2e_poll ne3b_saved_with 60 || fail "the change was not saved at $what"
}

start_fake trickle-job
for signal in TERM HUP; do
    print_changed_list start_in_shell
    pid=$(kwanto_pid)
    since=$(ms_now)
    kill -s "$signal" "$pid"
    expect_stopped_in_time "$pid" "$since" "SIG$signal"
    wait_for_output "EXIT=$((128 + $(kill -l "$signal")))"
    wait_for_output "TTY=OK"
    new_terminal
done

print_changed_list start_kwanto
pid=$(kwanto_pid)
since=$(ms_now)
tmx kill-session -t "$E2E_SESSION"
expect_stopped_in_time "$pid" "$since" "the end of its terminal"


# The question for the queue's state is answered that way.
new_terminal
start_fake trickle
print_changed_list start_in_shell
pid=$(kwanto_pid)
since=$(ms_now)
kill -s TERM "$pid"
expect_stopped_in_time "$pid" "$since" "SIGTERM in the printer check"
wait_for_output "EXIT=143"
