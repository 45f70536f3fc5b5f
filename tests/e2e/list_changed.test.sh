# The list file changed under the program after the load: the name now leads
# to another file (a link to the teacher's notes), or an editor saved the
# list meanwhile, by a new file or in place. The save writes over neither:
# it fails with the sharing violation 32, the other file stays as it is, and
# the list in memory goes to a rescue file, so both versions exist.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

printf 'my own notes\n' >"$E2E_TMP/notes.txt"
editor_version=$(sed 's/^2,Leerling Twee,,0,/2,Leerling Twee,,50,/' "$E2E_DIR/fixtures/KLNE3B_.SDF")

relink() {
    rm "$E2E_WORK/KLNE3B_.SDF"
    ln -s "$E2E_TMP/notes.txt" "$E2E_WORK/KLNE3B_.SDF"
}
editor_renames() {
    printf '%s\n' "$editor_version" >"$E2E_WORK/.edit"
    mv "$E2E_WORK/.edit" "$E2E_WORK/KLNE3B_.SDF"
}
editor_in_place() { printf '%s\n' "$editor_version" >"$E2E_WORK/KLNE3B_.SDF"; }

case_number=0
for change in relink editor_renames editor_in_place; do
    case_number=$((case_number + 1))
    rm -f "$E2E_WORK/KLNE3B_.SDF"
    copy_fixture KLNE3B_.SDF
    new_terminal
    start_in_shell XDG_STATE_HOME="$E2E_STATE"
    open_ne3b
    grade_first_student 7
    "$change"
    leave_refused_32
    case $change in
    relink)
        [ -L "$E2E_WORK/KLNE3B_.SDF" ] || fail "the link was replaced"
        [ "$(cat "$E2E_TMP/notes.txt")" = "my own notes" ] || fail "the notes were overwritten"
        ;;
    *)
        [ "$(cat "$E2E_WORK/KLNE3B_.SDF")" = "$editor_version" ] || fail "the editor's version is gone ($change)"
        ;;
    esac
    expect_only_in_work "$change" KLNE3B_.SDF
    files=$(rescue_files)
    [ "$(printf '%s\n' "$files" | grep -c .)" = "$case_number" ] || fail "rescue files: $files"
    newest=$(newest_rescue)
    cmp -s "$RESCUE_DIR/$newest" <(expected_ne3b 70) || fail "the rescue file does not hold the list ($change)"
    confirm_stop_failing "FOUTMELDING : 32" 3
    wait_for_line "FOUTMELDING 32"
    wait_for_line "$RESCUE_DIR/$newest"
done
