# Arguments and a missing terminal, typed at a shell in a real 40x8 terminal:
# --version and --help print and end with 0; a wrong argument, or standard
# input or output that is not a terminal, gives one line on standard error
# and exit status 2 and leaves the terminal alone (no screen drawn, the modes
# as before, nothing on a redirected standard output).
source "$E2E_DIR/harness.sh"

# Runs `kwanto WORDS` in a fresh pane (the words go into the shell's command
# line as they are, so redirections work); the shell then reports whether the
# terminal modes are as before and the exit status.
run_in_pane() {
    tmx kill-server >/dev/null 2>&1 || true
    local env
    mapfile -t env < <(_e2e_env)
    _e2e_start env "${env[@]}" sh -c '
        before=$(stty -g)
        eval "\"\$0\" $1"
        status=$?
        if [ "$(stty -g)" = "$before" ]; then echo TTY=OK; else echo TTY=CHANGED; fi
        echo "EXIT=$status"' "$KWANTO_BIN" "$*"
    wait_for_output "EXIT="
    _e2e_poll _e2e_pane_dead || fail "the shell did not end"
}

# The non-empty lines of the pane, also those scrolled off the top.
pane_lines() { pane_history | sed -e '/^$/d' -e '/^Pane is dead/d'; }

# The last two lines are the shell's report.
expect_report() {
    [ "$(pane_lines | tail -n 2 | tr '\n' ' ')" = "TTY=OK EXIT=$1 " ] ||
        fail "expected the modes kept and exit status $1: $(pane_lines | tail -n 2)"
}

# What the program printed: the pane without the report and without blanks
# and line ends, since a line wider than the pane wraps and the rows lose
# their trailing blanks.
program_text() { pane_lines | head -n -2 | tr -d ' \n'; }
squeezed() { tr -d ' \n'; }

version=$("$KWANTO_BIN" --version)
[ "$version" = "KWANTO 1.0" ] || fail "kwanto --version printed \"$version\""

run_in_pane --version
expect_report 0
[ "$(program_text)" = "$(squeezed <<<"$version")" ] ||
    fail "the pane shows more than the version: $(pane_lines)"

# The usage text, longer than the pane, is all there, above the report.
run_in_pane --help
expect_report 0
[ "$(program_text)" = "$("$KWANTO_BIN" --help | squeezed)" ] ||
    fail "the pane does not hold the help text: $(pane_lines)"

for args in --bogus lijst.sdf "--help --version"; do
    # shellcheck disable=SC2086 # the words are meant to be split
    error=$("$KWANTO_BIN" $args 2>&1 >/dev/null || true)
    [ -n "$error" ] && [ "$(printf '%s\n' "$error" | wc -l)" -eq 1 ] ||
        fail "kwanto $args: not one line on standard error: $error"
    run_in_pane "$args"
    expect_report 2
    [ "$(program_text)" = "$(squeezed <<<"$error")" ] ||
        fail "kwanto $args: the pane shows more than the usage line: $(pane_lines)"
done

# One line, that starts with the words given, is all the program printed.
expect_one_line() {
    [[ "$(program_text)" == "$(squeezed <<<"$1")"*"--help)" ]] ||
        fail "not the one line \"$1 ...\": $(pane_lines)"
}

# Standard input not a terminal: the line, and nothing drawn.
run_in_pane "</dev/null"
expect_report 2
expect_one_line "kwanto: standard input is not a terminal"

# Standard output not a terminal: the line on the terminal, nothing in the file.
run_in_pane ">out.txt"
expect_report 2
expect_one_line "kwanto: standard output is not a terminal"
[ -f "$E2E_WORK/out.txt" ] && [ ! -s "$E2E_WORK/out.txt" ] || fail "standard output got something"

# Outside a terminal altogether, as from a script or a pipe.
set +e
out=$("$KWANTO_BIN" </dev/null 2>"$E2E_TMP/err")
status=$?
set -e
[ $status -eq 2 ] || fail "in a pipe: exit status $status"
[ -z "$out" ] || fail "in a pipe: standard output got \"$out\""
[ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "in a pipe: not one line: $(cat "$E2E_TMP/err")"
