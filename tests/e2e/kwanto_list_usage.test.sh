# kwanto-list's command line as a person meets it: the overview, every
# subcommand's --help and a table of wrong command lines (an unknown option,
# a missing operand, a bad value, another subcommand's option), typed at a
# shell in a real terminal, in English and in Dutch. Each shows exactly the
# texts and exit status of tests/e2e/expected/kwanto_list_usage.LANG.txt:
# standard output and standard error byte for byte, and the same words in the
# pane. KWANTO_RECORD=1 writes those files instead (from a build whose texts
# are known to be right).
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
: "${KWANTO_LOCALEDIR:?KWANTO_LOCALEDIR must name the locale folder of the build}"
program=$KWANTO_LIST_BIN
cd "$E2E_WORK"

# One command line a line, as typed after kwanto-list.
cases=$(cat <<'CASES'
--help
-h
--version

--bogus
bogus
new --help
add --help
export --help
show --help
check --help
import --help
report --help
overview --help
rescue --help
holders --help
new -h
show --bogus --help
new
new ne
new ne 3b roster.txt extra
new 'n*' 3b
new ne 3b/
new ne 3b --bogus
new ne 3b --cp437=yes
new ne 3b --school 'De School, Delft'
new ne 3b --dir=
new ne 3b --school
new ne 3b --format csv
add
add KLNE3B_.SDF
add KLNE3B_.SDF Daan --roster roster.csv
add KLNE3B_.SDF Daan --force=yes
add KLNE3B_.SDF --cp437 Daan
add KLNE3B_.SDF Daan Eva --number 20232
add KLNE3B_.SDF Daan --number ''
export
export KLNE3B_.SDF KLNE3C_.SDF
export KLNE3B_.SDF --format pdf
export KLNE3B_.SDF -o lijst.txt
export KLNE3B_.SDF -o
export KLNE3B_.SDF --roster roster.csv
export KLNE3B_.SDF --format results
export KLNE3B_.SDF --work A
show
show KLNE3B_.SDF KLNE3C_.SDF
show KLNE3B_.SDF --force
show KLNE3B_.SDF --check-config=yes
check
check KLNE3B_.SDF --dir .
holders --force
import
import KLNE3B_.SDF
import KLNE3B_.SDF a.csv --weight 2
import KLNE3B_.SDF a.csv --work ' '
import KLNE3B_.SDF a.csv --work T --weight 7.5
import KLNE3B_.SDF a.csv --work T --date 31-02-2020
import KLNE3B_.SDF a.csv --work T --points 0
import KLNE3B_.SDF a.csv --work T --n-term 2
import KLNE3B_.SDF a.csv --work T --points 40 --n-term 11
import KLNE3B_.SDF a.csv --dry-run=yes
import KLNE3B_.SDF a.csv --paper a4
import KLNE3B_.SDF a.csv --work T --cesuur 22
import KLNE3B_.SDF a.csv --points 40 --cesuur 22 --n-term 1
import KLNE3B_.SDF a.csv --points 40 --cesuur 45
import KLNE3B_.SDF a.xlsx --force --keep-list
report
report KLNE3B_.SDF
report KLNE3B_.SDF -o r.pdf --paper a5
report KLNE3B_.SDF --print=
report KLNE3B_.SDF -o r.pdf --name KLNE3B_.SDF
report - -o r.pdf --name lijst.sdf
report KLNE3B_.SDF -o r.pdf --force
overview
overview . --period P1=p1
overview --period P1
overview --period P1=p1 --period-weights 1,2
overview . -o klas.txt
overview . --norm-min-average 11
overview . --norm-core NED
overview . --roster roster.csv
rescue
rescue KLNE3B_.SDF KLNE3C_.SDF
rescue KLNE3B_.SDF --force
rescue KLNE3B_.SDF --restore
rescue KLNE3B_.SDF --bogus
rescue 'n*'
CASES
)

# The exact output of one case: its command line, exit status, standard
# output and standard error.
exact() { # ARGS
    local status=0
    eval "\"\$program\" $1" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
    printf '==> kwanto-list %s (exit %s)\n' "$1" "$status"
    if [ -s "$E2E_TMP/out" ]; then echo "--- standard output"; cat "$E2E_TMP/out"; fi
    if [ -s "$E2E_TMP/err" ]; then echo "--- standard error"; cat "$E2E_TMP/err"; fi
}

# The case in a fresh pane, standard output and error the terminal; the shell
# then reports the exit status.
run_in_pane() { # ARGS LANGUAGE-VARIABLE
    new_terminal
    local env
    mapfile -t env < <(_e2e_env "$2")
    _e2e_start env "${env[@]}" sh -c '
        eval "\"\$0\" $1" </dev/null
        echo "EXIT=$?"' "$program" "$1"
    wait_for_output "EXIT="
    _e2e_poll _e2e_pane_dead || fail "the shell did not end"
}
pane_lines() { pane_history | sed -e '/^$/d' -e '/^Pane is dead/d'; }
squeezed() { tr -d ' \n'; }

for language in en nl; do
    if [ $language = en ]; then set_language=LANGUAGE=; else set_language=LANGUAGE=nl; fi
    expected=$E2E_DIR/expected/kwanto_list_usage.$language.txt
    got=$E2E_TMP/usage.$language.txt
    : >"$got"
    while IFS= read -r args; do
        export "$set_language"
        exact "$args" >"$E2E_TMP/case"
        cat "$E2E_TMP/case" >>"$got"
        [ "${KWANTO_RECORD:-}" = 1 ] && continue
        # What the pane shows: the case's two streams, and its exit status.
        run_in_pane "$args" "$set_language"
        status=$(sed -n '1s/.*(exit \([0-9]*\))$/\1/p' "$E2E_TMP/case")
        [ "$(pane_lines | tail -n 1)" = "EXIT=$status" ] ||
            fail "kwanto-list $args ($language): the pane ends with $(pane_lines | tail -n 1), not EXIT=$status"
        [ "$(pane_lines | head -n -1 | squeezed)" = "$(sed -e 1d -e '/^--- standard /d' "$E2E_TMP/case" | squeezed)" ] ||
            fail "kwanto-list $args ($language): the pane shows other texts: $(pane_lines)"
    done <<<"$cases"
    if [ "${KWANTO_RECORD:-}" = 1 ]; then
        cp "$got" "$KWANTO_SOURCE_DIR/tests/e2e/expected/kwanto_list_usage.$language.txt"
    else
        cmp -s "$got" "$expected" ||
            fail "kwanto-list's texts ($language) differ from $expected: $(diff "$expected" "$got" | head -n 40)"
    fi
done
