# After the program has ended, its last screen stays readable in the terminal,
# above what the shell prints next.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

start_in_shell
choose_list --
wait_for "niet gevonden"
send_keys Escape
wait_for_output "EXIT=0"
wait_for_output "TTY=OK"
expected=$(sed 's/[[:space:]]*$//' "$E2E_DIR/screens/load_error.txt"; echo TTY=OK; echo EXIT=0)
[ "$(pane_history | grep -A 9 -m 1 -F 'KWANTO 1.0')" = "$expected" ] ||
    fail "the last screen is not above the shell's output: $(pane_history)"
