# A terminal that takes no output: the program waits to write to a
# pseudo-terminal that nobody reads any more, and a stop signal still saves
# the changed list at once. Once the terminal is read again, the program ends
# by the signal.
source "$E2E_DIR/harness.sh"

for signal in TERM HUP; do
    rm -f "$E2E_WORK/KLNE3B_.SDF"
    copy_fixture KLNE3B_.SDF
    mapfile -t env < <(_e2e_env)
    result=$(env "${env[@]}" /usr/bin/python3 "$E2E_DIR/unread_pty.py" "$KWANTO_BIN" "$E2E_WORK" \
        "$(kill -l "$signal")") || fail "SIG$signal with the terminal unread: $result"
    [ "$result" = "saved"$'\n'"signal $(kill -l "$signal")" ] ||
        fail "after SIG$signal with the terminal unread: $result"
    rest=$(cd "$E2E_WORK" && ls -A | grep -v -x -e KLNE3B_.SDF -e KLNE3B_.BAK -e C || true)
    [ -z "$rest" ] || fail "left beside the list after SIG$signal: $rest"
done
