# kwanto DIR and kwanto -C DIR open the list choice in the folder DIR, from
# wherever the program is started; a folder that cannot be entered is told
# in one line, with status 2, before anything is drawn.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

mkdir -p "$E2E_WORK/wiskunde"
cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$E2E_WORK/wiskunde/"

# start_with ARGUMENT...: the program started in $E2E_WORK with the arguments.
start_with() {
    local env
    mapfile -t env < <(_e2e_env)
    new_terminal
    _e2e_start env "${env[@]}" sh -c '"$0" "$@"; echo "EXIT=$?"' "$KWANTO_BIN" "$@"
}

for args in "wiskunde" "-C $E2E_WORK/wiskunde"; do
    # shellcheck disable=SC2086 # the words of the case
    start_with $args
    open_ne3b
    change_and_leave 7
    wait_for "Wilt U stoppen ?"
    send_keys j
    wait_for_output "EXIT=0"
    tr -d '\r' <"$E2E_WORK/wiskunde/KLNE3B_.SDF" | grep -q '^1,Leerling Een,,70,' ||
        fail "kwanto $args: the change is not in the folder's list"
    cp "$E2E_DIR/fixtures/KLNE3B_.SDF" "$E2E_WORK/wiskunde/"
done
[ ! -e "$E2E_WORK/KLNE3B_.SDF" ] || fail "a list was written outside the folder"

start_with geen-map
wait_for_output "EXIT=2"
wait_for_line "kwanto: cannot open the folder 'geen-map': No such file or directory"
