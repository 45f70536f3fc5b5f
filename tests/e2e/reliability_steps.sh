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

# The files in the rescue folder, one a line.
rescue_files() { ls -A "$RESCUE_DIR" 2>/dev/null || true; }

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

# The list NE 3B is changed and left: choice 3, Leerling Een gets DIGIT for
# work A, back to the menu, choice 5.
change_and_leave() {
    grade_first_student "$1"
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 5
}
