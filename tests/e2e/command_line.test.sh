# Arguments and a missing terminal, typed at a shell in a real 40x8 terminal:
# --version and --help print and end with 0; a wrong argument, or standard
# input or output that is not a terminal, gives one line on standard error
# and exit status 2 and leaves the terminal alone (no screen drawn, the modes
# as before, nothing on a redirected standard output). The same for the
# companion command kwanto-printer, which needs no terminal.
source "$E2E_DIR/harness.sh"

printer_tool=$(dirname "$KWANTO_BIN")/kwanto-printer
[ -x "$printer_tool" ] || fail "no kwanto-printer beside kwanto"
program=$KWANTO_BIN

# Runs `$program WORDS` in a fresh pane (the words go into the shell's command
# line as they are, so redirections work); the shell then reports whether the
# terminal modes are as before and the exit status.
run_in_pane() {
    new_terminal
    local env
    mapfile -t env < <(_e2e_env)
    _e2e_start env "${env[@]}" sh -c '
        before=$(stty -g)
        eval "\"\$0\" $1"
        status=$?
        if [ "$(stty -g)" = "$before" ]; then echo TTY=OK; else echo TTY=CHANGED; fi
        echo "EXIT=$status"' "$program" "$*"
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

# --- kwanto-printer ---
program=$printer_tool
export KWANTO_DRIVE_C=$E2E_WORK/C
settings=$KWANTO_DRIVE_C/SYSTEM/PERMDATA.DAT

tool_help=$("$printer_tool" --help)
for word in "Usage: kwanto-printer" --port --line-end --version KWANTO_DRIVE_C \
    '$XDG_DATA_HOME/kwanto/C' "~/.local/share/kwanto/C" KWANTO_PRN "cups:QUEUE" "|command" KWANTO_AUX /dev/ttyS0 \
    KWANTO_PRN_STATUS "the printer's own status"; do
    [[ $tool_help == *"$word"* ]] || fail "kwanto-printer --help does not mention $word"
done
[ "$("$printer_tool" --help | awk 'length($0) > 79' | wc -l)" -eq 0 ] ||
    fail "kwanto-printer --help has lines wider than 79 characters"
tool_version=$("$printer_tool" --version)
[ "$tool_version" = "kwanto-printer ($version)" ] ||
    fail "kwanto-printer --version printed \"$tool_version\""

run_in_pane --version
expect_report 0
[ "$(program_text)" = "$(squeezed <<<"$tool_version")" ] ||
    fail "the pane shows more than the version: $(pane_lines)"

# Wrong arguments: one line on standard error, nothing on standard output,
# no settings file written; control characters never reach the terminal.
for args in --bogus extra "--top" "--top 256" "--port usb" "--device" $'--\e[2J\a'; do
    set +e
    # shellcheck disable=SC2086 # the words are meant to be split
    out=$("$printer_tool" $args 2>"$E2E_TMP/err")
    status=$?
    set -e
    [ $status -eq 2 ] || fail "kwanto-printer $args: exit status $status"
    [ -z "$out" ] || fail "kwanto-printer $args: standard output got \"$out\""
    [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "kwanto-printer $args: not one line: $(cat "$E2E_TMP/err")"
    grep -q '^kwanto-printer: ' "$E2E_TMP/err" || fail "kwanto-printer $args: $(cat "$E2E_TMP/err")"
    ! grep -q $'[\x01-\x1f\x7f]' "$E2E_TMP/err" || fail "kwanto-printer $args: control characters"
    [ ! -e "$settings" ] || fail "kwanto-printer $args wrote the settings file"
done

run_in_pane --bogus
expect_report 2
[ "$(program_text)" = "$("$printer_tool" --bogus 2>&1 | squeezed)" ] ||
    fail "kwanto-printer --bogus: the pane shows more than the usage line: $(pane_lines)"
