# A colleague in a class folder that its group may write, set-group-ID and
# without the sticky bit (2775), renames each hidden file that appears there
# and puts a link to one of the teacher's own files in its place, again and
# again, while the teacher exports (CSV, Dutch CSV, workbook), makes a PDF,
# imports, makes a new list and adds to it, and saves a grade in the program,
# in a real terminal. None of the teacher's other files changes by a byte,
# and every write is either made (exit 0, the output or the list a file of
# its own with what was written) or told as failed (a command's reason; the
# program's FOUTMELDING and exit status 3 with the change in a rescue file).
# Real accounts, so it runs as root.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 77; }
source "$E2E_DIR/account_steps.sh"
source "$E2E_DIR/colleague_steps.sh"

teacher=$user1 colleague=$user2
max_swaps=400 max_seconds=50

class=$E2E_TMP/class
mkdir "$class"
chgrp "$group" "$class"
chmod 2775 "$class"
home=$(private_folder "$teacher" home)

# The teacher's own files that a link may lead to, and their sums.
# (The fixture comes through standard input: the source tree may be in a
# folder that the teacher cannot enter.)
run_as "$teacher" 022 "$home" sh -c '
    printf "private notes\n" >notes.txt
    head -c 5000 /dev/urandom >thesis.xlsx
    cat >KLWI4A_.SDF' <"$E2E_DIR/fixtures/KLNE3B_.SDF"
victims=("$home/notes.txt" "$home/thesis.xlsx" "$home/KLWI4A_.SDF")
sums_before=$(sha256sum "${victims[@]}")

# The class's list, and two results files that change a grade back and
# forth.
run_as "$teacher" 002 "$class" sh -c 'cat >KLNE3B_.SDF' <"$E2E_DIR/fixtures/KLNE3B_.SDF"
cp "$class/KLNE3B_.SDF" "$home/list.copy"
run_as "$teacher" 022 "$home" "$KL" export -o a.csv "$class/KLNE3B_.SDF" 2>/dev/null ||
    fail "the first export"
sed 's/^1,Leerling Een,,,8.0/1,Leerling Een,,6.5,8.0/' "$home/a.csv" >"$home/b.csv"
chown "$teacher" "$home"/*

cat >"$reach/swapper.py" <<'PY'
# Swaps every hidden file that appears in the folder for a link to one of
# the victims, by a rename over it, until the limits or the stop file.
import os, sys, time
folder, limit, seconds, stop = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
victims = sys.argv[5:]
swaps = 0
end = time.time() + seconds
while swaps < limit and time.time() < end and not os.path.exists(stop):
    try:
        names = os.listdir(folder)
    except OSError:
        continue
    for name in names:
        if not name.startswith('.') or name.startswith('.swap') or name.endswith('kwanto-holder'):
            continue
        path = os.path.join(folder, name)
        try:
            if os.path.islink(path):
                continue
            link = os.path.join(folder, '.swap%d' % swaps)
            os.symlink(victims[swaps % len(victims)], link)
            try:
                os.rename(link, path)
                swaps += 1
            except OSError:
                os.unlink(link)
        except OSError:
            pass
print(swaps)
PY
chmod 644 "$reach/swapper.py"

stop=$E2E_TMP/stop
run_as "$colleague" 002 "$class" python3 "$reach/swapper.py" "$class" "$max_swaps" \
    "$max_seconds" "$stop" "${victims[@]}" >"$E2E_TMP/swaps" &
swapper=$!
# A case that fails stops the colleague first, or the account could not go.
trap 'status=$?; touch "$stop"; wait "$swapper" 2>/dev/null; (exit $status); _accounts_cleanup' EXIT

made=0 failed=0
# own_file NAME: NAME in the class folder is a plain file of the teacher's.
own_file() {
    [ -f "$class/$1" ] && [ ! -L "$class/$1" ] && [ "$(stat -c %U "$class/$1")" = "$teacher" ]
}
# outcome WHAT STATUS CHECK...: a write that exited 0 is checked; one that
# did not must have said why.
outcome() {
    local what=$1 status=$2
    shift 2
    if [ "$status" = 0 ]; then
        "$@" || fail "$what exited 0, but what it made is not there as written: $(ls -la "$class")"
        made=$((made + 1))
    else
        [ -s "$E2E_TMP/err" ] || fail "$what failed ($status) without a word"
        grep -v 'has no sticky bit' "$E2E_TMP/err" | sed "s/^/$what: /" >>"$E2E_TMP/told"
        failed=$((failed + 1))
    fi
}
# write WHAT CHECK... -- COMMAND...: runs the command as the teacher in the
# class folder and takes its outcome.
write() {
    local what=$1 check=()
    shift
    while [ "$1" != -- ]; do
        check+=("$1")
        shift
    done
    shift
    local status=0
    run_as "$teacher" 002 "$class" "$@" >/dev/null 2>"$E2E_TMP/err" || status=$?
    outcome "$what" "$status" "${check[@]}"
}
# A failure may leave a colleague's link where an output or the list was:
# the teacher, told, puts the list back and takes the links away.
tidy() {
    local name
    for name in klas.xlsx klas.csv klas-nl.csv klas.pdf KLNE3C_.SDF; do
        [ -L "$class/$name" ] && rm -f "$class/$name"
    done
    if ! own_file KLNE3B_.SDF; then
        rm -f "$class/KLNE3B_.SDF"
        run_as "$teacher" 002 "$class" sh -c 'cat >KLNE3B_.SDF' <"$home/list.copy"
        grade=none
    fi
}
workbook_ok() {
    own_file klas.xlsx &&
        python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); sys.exit(z.testzip() is not None or "xl/workbook.xml" not in z.namelist())' "$class/klas.xlsx"
}
csv_ok() { own_file "$1" && grep -q Klasgemiddelde "$class/$1"; }
pdf_ok() { own_file klas.pdf && [ "$(head -c 4 "$class/klas.pdf")" = "%PDF" ]; }
graded() { own_file KLNE3B_.SDF && tr -d '\r' <"$class/KLNE3B_.SDF" | grep -q "^1,Leerling Een,,$1,"; }
ungraded() { own_file KLNE3B_.SDF && ! tr -d '\r' <"$class/KLNE3B_.SDF" | grep -q '^1,Leerling Een,,65,'; }
added() { own_file KLNE3C_.SDF && grep -q 'Noor de Vries' "$class/KLNE3C_.SDF"; }

# The program, copied where the teacher can run it, in the class folder.
cp "$KWANTO_BIN" "$reach/bin/kwanto"
chmod 755 "$reach/bin/kwanto"
real_bin=$reach/bin/kwanto
share=$class
program_saves=0 program_rescues=0
# until_screen PATTERN...: polls the screen until one of the extended
# regular expressions shows (10 s at most); echoes the first that does.
until_screen() {
    local i pattern
    for ((i = 0; i < 200; i++)); do
        for pattern in "$@"; do
            if screen_now | grep -Eq "$pattern"; then
                echo "$pattern"
                return 0
            fi
        done
        sleep 0.05
    done
    fail "the screen never showed any of: $*"
}
# program_save DIGIT: the teacher gives Leerling Een DIGIT in the program and
# leaves the list, which saves it, and stops. Saved (exit 0): the list is a
# file of the teacher's with the grade. Failed: FOUTMELDING was shown, and
# the program ended with 3, the change in a rescue file.
program_save() {
    local digit=$1
    # From the list as it came, without a grade for Leerling Een.
    rm -f "$class/KLNE3B_.SDF"
    run_as "$teacher" 002 "$class" sh -c 'cat >KLNE3B_.SDF' <"$home/list.copy"
    start_as "$teacher" 002 KWANTO_LOCALEDIR="$reach/locale"
    open_ne3b
    change_and_leave "$digit"
    local told=0 seen
    while :; do
        seen=$(until_screen "FOUTMELDING" "Wilt U stoppen")
        [ "$seen" = "Wilt U stoppen" ] && break
        told=1
        send_keys Enter
        sleep 0.1
    done
    send_keys j
    local i status=
    for ((i = 0; i < 200; i++)); do
        status=$(pane_history | sed -n 's/^EXIT=//p' | tail -n 1)
        [ -n "$status" ] && break
        if screen_now | grep -q FOUTMELDING; then
            told=1
            send_keys Enter
        fi
        sleep 0.05
    done
    # The open class folder is told after the end, with the fix.
    tmx capture-pane -p -J -S -200 -t "$E2E_SESSION" | tr -s ' \n' ' ' |
        grep -q "kwanto: the folder $class may be written by others than its owner and has no sticky bit.*chmod +t $class" ||
        fail "the program did not tell the open folder after its end: $(pane_history | tail -n 12)"
    case $status in
    0)
        graded "${digit}0" || fail "the program's save ended with 0, but the list is not as saved: $(ls -la "$class")"
        program_saves=$((program_saves + 1))
        made=$((made + 1))
        ;;
    3)
        [ "$told" = 1 ] || fail "the program rescued the list without telling FOUTMELDING"
        grep -rqs "^1,Leerling Een,,${digit}0," "$E2E_TMP/state-$teacher/kwanto/rescue" ||
            fail "the program ended with 3, but no rescue file holds the grade"
        program_rescues=$((program_rescues + 1))
        failed=$((failed + 1))
        ;;
    *) fail "the program ended with ${status:-nothing}: $(pane_history | tail -n 12)" ;;
    esac
}

rounds=0 end=$((SECONDS + max_seconds + 5))
while kill -0 "$swapper" 2>/dev/null && [ $SECONDS -lt $end ]; do
    rounds=$((rounds + 1))
    write "export xlsx" workbook_ok -- "$KL" export -o klas.xlsx KLNE3B_.SDF
    write "export csv" csv_ok klas.csv -- "$KL" export -o klas.csv KLNE3B_.SDF
    write "export csv-nl" csv_ok klas-nl.csv -- "$KL" export --format csv-nl -o klas-nl.csv KLNE3B_.SDF
    write "report" pdf_ok -- "$KL" report -o klas.pdf KLNE3B_.SDF
    tidy
    write "import b" graded 65 -- "$KL" import KLNE3B_.SDF "$home/b.csv"
    tidy
    write "import a" ungraded -- "$KL" import KLNE3B_.SDF "$home/a.csv"
    tidy
    rm -f "$class/KLNE3C_.SDF" "$class/KLNE3C_.BAK"
    write "new" own_file KLNE3C_.SDF -- "$KL" new NE 3C
    if own_file KLNE3C_.SDF; then
        write "add" added -- "$KL" add KLNE3C_.SDF "Noor de Vries"
    fi
    tidy
    program_save $((6 + rounds % 3))
    tidy
done
touch "$stop"
wait "$swapper" || fail "the colleague's swaps ended with an error"
swaps=$(cat "$E2E_TMP/swaps")

[ "$(sha256sum "${victims[@]}")" = "$sums_before" ] ||
    fail "a file of the teacher's changed: $(sha256sum "${victims[@]}"; echo "$sums_before")"
[ "$made" -gt 0 ] || fail "no write was made in $rounds rounds"
[ "$swaps" -gt 0 ] || fail "the colleague swapped no name"
echo "swaps: $swaps in $rounds rounds; writes made: $made, failed and told: $failed" \
    "(of them the program's saves: $program_saves made, $program_rescues rescued)"
echo "what the failures said:"
sed -E 's/[0-9]+/N/g; s/\.[A-Za-z0-9]{6}\./.X./g' "$E2E_TMP/told" 2>/dev/null | sort | uniq -c | sort -rn | head -12
