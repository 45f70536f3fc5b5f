# A crash signal still gives the terminal back before the program dies of it.
source "$E2E_DIR/harness.sh"

for signal in SEGV ABRT; do
    # The sanitizers' own SEGV report would stand for a crash of the program.
    start_in_shell "ASAN_OPTIONS=log_path=$E2E_TMP/asan:handle_segv=0"
    wait_for "als leraren agenda"
    kill -s "$signal" "$(kwanto_pid)"
    wait_for_output "EXIT=$((128 + $(kill -l "$signal")))"
    wait_for_output "TTY=OK"
    [ "$(tmx display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ] ||
        fail "the terminal is still on the program's screen after SIG$signal"
    new_terminal
done
