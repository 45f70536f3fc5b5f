# Steps shared by the cases that open the demo class KL_____.SDF of examples/
# (sourced after harness.sh).

source "$E2E_DIR/list_steps.sh"

# leave_the_demo [--size COLUMNS LINES] [NAME=value ...]: starts the program
# from a shell in a fresh terminal (of that size, with that environment),
# opens the demo class and leaves it through the closing screen; returns when
# the shell has reported.
leave_the_demo() {
    local size=()
    if [ "${1-}" = --size ]; then
        size=("$2" "$3")
        shift 3
    fi
    new_terminal
    rm -f "$E2E_WORK/KL_____.SDF"
    copy_fixture "$KWANTO_SOURCE_DIR/examples/KL_____.SDF"
    start_in_shell "$@"
    [ ${#size[@]} -eq 0 ] || resize_terminal "${size[@]}"
    open_list --
    send_keys 5
    wait_for "Wilt U stoppen ?"
    confirm_stop
}
