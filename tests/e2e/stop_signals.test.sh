# SIGTERM, SIGHUP and SIGINT end the program by that signal and leave the
# terminal as it was before, with the last screen readable above the shell's
# output as after a normal end.
source "$E2E_DIR/harness.sh"

for signal in TERM HUP INT; do
    start_in_shell
    wait_for "als leraren agenda"
    end_by_signal "$signal"
    # (the shell's own word on the signal may follow it)
    expected=$(sed 's/[[:space:]]*$//' "$E2E_DIR/screens/banner.txt")
    [ "$(pane_history | grep -A 7 -m 1 -F 'KWANTO 1.0')" = "$expected" ] ||
        fail "the last screen is not above the shell's output after SIG$signal: $(pane_history)"
    new_terminal
done
