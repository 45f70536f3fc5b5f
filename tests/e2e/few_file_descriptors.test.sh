# With almost no file descriptors left (ulimit -n 5) the program cannot open
# its terminal: it says so in its own one line, with exit status 2, draws
# nothing and leaves the terminal's modes as they were.
source "$E2E_DIR/harness.sh"

pane_lines() { pane_history | sed -e '/^$/d' -e '/^Pane is dead/d'; }

# The leak check at the end needs descriptors that the limit does not leave.
mapfile -t env < <(_e2e_env "ASAN_OPTIONS=log_path=$E2E_TMP/asan:detect_leaks=0")
_e2e_start env "${env[@]}" sh -c '
    before=$(stty -g)
    (ulimit -n 5; exec "$0")
    status=$?
    if [ "$(stty -g)" = "$before" ]; then echo TTY=OK; else echo TTY=CHANGED; fi
    echo "EXIT=$status"' "$KWANTO_BIN"
wait_for_output "EXIT="
[ "$(pane_lines | tail -n 2 | tr '\n' ' ')" = "TTY=OK EXIT=2 " ] ||
    fail "expected the modes kept and exit status 2: $(pane_lines)"
# One line, which the 40 columns of the pane wrap.
said=$(pane_lines | head -n -2 | tr -d '\n')
[[ $said == "kwanto: "*"(see kwanto --help)" ]] || fail "not the program's own line: $said"
[[ $said == *"open files"* ]] || fail "the line does not say what is wrong: $said"
! pane_lines | grep -q 'KWANTO 1.0' || fail "a screen was drawn: $(pane_lines)"
