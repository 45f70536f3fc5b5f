# Where a rescue goes when the state folder cannot take it, in a real
# terminal: the list changed under the program (its save fails with 32 and
# the changes go to a rescue file); with XDG_STATE_HOME a file the rescue is
# in the home folder's state folder, and with that folder open to others too
# it is a hidden .rescue file beside the list; the line after the end names
# it.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

editor_version=$(sed 's/^2,Leerling Twee,,0,/2,Leerling Twee,,50,/' "$E2E_DIR/fixtures/KLNE3B_.SDF")
home=$E2E_TMP/home
home_rescue=$home/.local/state/kwanto/rescue
printf 'not a folder' >"$E2E_TMP/state-file"

# save_fails_then_stop: a grade changed, the list replaced by an editor's
# save, the list left (32), and the stop, whose second try fails as well.
save_fails_then_stop() {
    open_ne3b
    grade_first_student 7
    printf '%s\n' "$editor_version" >"$E2E_WORK/.edit"
    mv "$E2E_WORK/.edit" "$E2E_WORK/KLNE3B_.SDF"
    leave_refused_32
    confirm_stop_failing "FOUTMELDING : 32" 3
}

for where in home beside; do
    rm -f "$E2E_WORK"/KLNE3B_*
    copy_fixture KLNE3B_.SDF
    rm -rf "$home"
    if [ "$where" = beside ]; then
        mkdir -p "$home_rescue"
        chmod 755 "$home_rescue"
    fi
    new_terminal
    start_in_shell XDG_STATE_HOME="$E2E_TMP/state-file" HOME="$home"
    save_fails_then_stop
    if [ "$where" = home ]; then
        rescued=$(ls -A "$home_rescue")
        [ "$(printf '%s\n' "$rescued" | grep -c '^KLNE3B_-.*\.SDF$')" = 1 ] ||
            fail "no rescue in the home folder: $rescued"
        file=$home_rescue/$rescued
    else
        [ -z "$(ls -A "$home_rescue")" ] || fail "a rescue in a folder open to others"
        rescued=$(cd "$E2E_WORK" && ls -A | grep '^\.KLNE3B_-.*\.rescue$' || true)
        [ -n "$rescued" ] || fail "no rescue beside the list: $(ls -A "$E2E_WORK")"
        file=$E2E_WORK/$rescued
    fi
    [ "$(stat -c %a "$file")" = 600 ] || fail "the rescue file is open to others: $(stat -c %a "$file")"
    cmp -s "$file" <(expected_ne3b 70) || fail "the rescue file does not hold the list ($where)"
    [ "$(cat "$E2E_WORK/KLNE3B_.SDF")" = "$editor_version" ] || fail "the editor's version is gone"
    wait_for_line "$file"
done
