# Steps shared by the grade editing cases: open the class WI 4A of
# fixtures/KLWI4A_.SDF, leave it, and compare the file written back.
# Sourced after harness.sh.

source "$E2E_DIR/list_steps.sh"

# Starts the program from a shell in the pane and opens the class up to its
# main menu.
open_class() {
    copy_fixture KLWI4A_.SDF
    start_in_shell
    open_list w i -- 4 a
}

# Leaves the list with choice 5, which saves it, and stops the program. The
# shell around the program reports its exit status.
leave_and_stop() {
    send_keys 5
    wait_for "Wilt U stoppen ?"
    confirm_stop
}

# expect_file LINE...: the class file holds exactly these lines, each ending
# in CR LF.
expect_file() {
    local file=$E2E_WORK/KLWI4A_.SDF
    if ! cmp -s <(printf '%s\r\n' "$@") "$file"; then
        diff -u <(printf '%s\n' "$@") <(tr -d '\r' <"$file") >&2 || true
        fail "the class file is not as expected"
    fi
}

# expect_saved_class WERK WEGING DATUM STUDENT-LINE...: the class file is the
# fixture's header with these WERK, WEGING and DATUM lines (given without
# their tags), then these student lines between the two separators.
expect_saved_class() {
    local works=$1 weights=$2 dates=$3
    shift 3
    expect_file \
        "SCHOOL:Lyceum Oost" "CURSUS:2023/24" "DOCENT:H. Leraar" "VAK:WI" "KLAS:4A_" \
        "WERK:$works" "WEGING:$weights" "DATUM:$dates" \
        "--------------------" "$@" "--------------------"
}
