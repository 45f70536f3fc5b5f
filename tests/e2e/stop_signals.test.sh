# SIGTERM, SIGHUP and SIGINT end the program by that signal and leave the
# terminal as it was before.
source "$E2E_DIR/harness.sh"

for signal in TERM HUP INT; do
    start_in_shell
    wait_for "als leraren agenda"
    kill -s "$signal" "$(kwanto_pid)"
    wait_for_output "EXIT=$((128 + $(kill -l "$signal")))"
    wait_for_output "TTY=OK"
    [ "$(tmx display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] ||
        fail "the terminal is still on the program's screen after SIG$signal"
    new_terminal
done
