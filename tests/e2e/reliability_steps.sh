# Steps shared by the terminal tests of saves that fail, lists that are
# locked and lists that changed (sourced after harness.sh and list_steps.sh).

# Rescue files go under the case's own state folder, never the user's.
E2E_STATE=$E2E_TMP/state
RESCUE_DIR=$E2E_STATE/kwanto/rescue
mkdir -p "$E2E_STATE"

# The fixture KLNE3B_.SDF as a save of today writes it with the first
# student's grade for work A set to the tenths given (70 for a 7).
expected_ne3b() {
    local today
    today=$(date +%_d/%_m/%_y)
    sed -e "s|^DATUM: 5/ 3/93,|DATUM:$today,|" -e "s|^1,Leerling Een,,0,|1,Leerling Een,,$1,|" \
        "$E2E_DIR/fixtures/KLNE3B_.SDF"
}

# The files in the rescue folder, one a line, the newest first.
rescue_files() { ls -At "$RESCUE_DIR" 2>/dev/null || true; }
# The newest rescue file's name.
newest_rescue() { rescue_files | head -n 1; }

# What the working folder holds besides drive C: and the names given.
left_in_work() { # name...
    local skip=(-e C) name
    for name in "$@"; do skip+=(-e "$name"); done
    (cd "$E2E_WORK" && ls -A | grep -v -x "${skip[@]}" || true)
}

# Runs the program as user nobody from here on: a folder that nobody may not
# write and files that nobody may not change mean something to it, as they
# do not to root. The case's folders are opened to it.
run_as_nobody() {
    local real=$KWANTO_BIN
    chmod 1777 "$E2E_TMP"
    chown 65534:65534 "$E2E_STATE"
    KWANTO_BIN=$E2E_TMP/as-nobody
    if [ "$(id -u)" = 0 ]; then
        printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups "%s" "$@"\n' \
            "$real" >"$KWANTO_BIN"
    else
        printf '#!/bin/sh\nexec "%s" "$@"\n' "$real" >"$KWANTO_BIN"
    fi
    chmod 755 "$KWANTO_BIN"
}

# Choice 3 for work A: Leerling Een's grade is replaced by DIGIT (the
# replacement confirmed); the entry screen then stands on Leerling Twee.
regrade_first_student() {
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Leerling Een"
    send_keys "$1" Enter
    wait_for "? (j/n)"
    send_keys j
    wait_for "Leerling Twee"
}

# The list NE 3B is changed and left: choice 3, Leerling Een gets DIGIT for
# work A (regrade: a grade is there already), back to the menu, choice 5.
change_and_leave() {
    if [ "${2:-}" = regrade ]; then regrade_first_student "$1"; else grade_first_student "$1"; fi
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 5
}

# The pane's text with lines that the terminal wrapped joined again, so a
# long line after the program's end reads as one.
pane_lines() { tmx capture-pane -p -J -S -100 -t "$E2E_SESSION"; }
_pane_lines_have() { local s; s=$(pane_lines) && [[ $s == *"$1"* ]]; }
# wait_for_line TEXT: until the pane's joined lines show the text.
wait_for_line() { _e2e_poll _pane_lines_have "$1" || fail "the pane never showed the line \"$1\": $(pane_lines)"; }
