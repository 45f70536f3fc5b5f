# Steps shared by the terminal tests of saves that fail, lists that are
# locked and lists that changed (sourced after harness.sh).

# Rescue files go under the case's own state folder, never the user's.
E2E_STATE=$E2E_TMP/state
RESCUE_DIR=$E2E_STATE/kwanto/rescue
mkdir -p "$E2E_STATE"

# The files in the rescue folder, one a line, the newest first.
rescue_files() { ls -At "$RESCUE_DIR" 2>/dev/null || true; }
# The newest rescue file's name.
newest_rescue() { rescue_files | head -n 1; }

# Runs the program as user nobody from here on: a folder that nobody may not
# write and files that nobody may not change mean something to it, as they
# do not to root. The case's folders are opened to it.
run_as_nobody() {
    chmod 1777 "$E2E_TMP"
    chown 65534:65534 "$E2E_STATE"
    [ "$(id -u)" != 0 ] || programs_for_others
    local real=$KWANTO_BIN
    KWANTO_BIN=$E2E_TMP/as-nobody
    if [ "$(id -u)" = 0 ]; then
        printf '#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups "%s" "$@"\n' \
            "$real" >"$KWANTO_BIN"
    else
        printf '#!/bin/sh\nexec "%s" "$@"\n' "$real" >"$KWANTO_BIN"
    fi
    chmod 755 "$KWANTO_BIN"
}

# The pane's text with lines that the terminal wrapped joined again, so a
# long line after the program's end reads as one.
pane_lines() { tmx capture-pane -p -J -S -100 -t "$E2E_SESSION"; }
_pane_lines_have() { local s; s=$(pane_lines) && [[ $s == *"$1"* ]]; }
# wait_for_line TEXT: until the pane's joined lines show the text.
wait_for_line() { _e2e_poll _pane_lines_have "$1" || fail "the pane never showed the line \"$1\": $(pane_lines)"; }

# leave_refused_32: from the entry screen back to the menu and choice 5; the
# save is refused with error 32 (the list on disk is no longer the one
# loaded), and the program asks whether to stop.
leave_refused_32() {
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys 5
    wait_for "FOUTMELDING : 32"
    send_keys Enter
    wait_for "Wilt U stoppen ?"
}
