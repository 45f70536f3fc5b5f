# A crash signal still gives the terminal back before the program dies of it.
source "$E2E_DIR/harness.sh"

for signal in SEGV ABRT; do
    # The sanitizers' own SEGV report would stand for a crash of the program.
    start_in_shell "ASAN_OPTIONS=log_path=$E2E_TMP/asan:handle_segv=0"
    wait_for "als leraren agenda"
    end_by_signal "$signal"
    new_terminal
done
