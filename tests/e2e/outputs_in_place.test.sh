# Outputs that are no file get the bytes where they are: an export to
# /dev/null by an ordinary account works (exit 0), a character device made
# for the case and a FIFO get the export, the workbook and the PDF, and
# stay what they are (as root too, who could rename over them). A link of
# the user's own is written at what it leads to and stays a link; a link
# that leads nowhere is refused, and so is a link that a colleague put in
# the class folder, the file it leads to unchanged. Real accounts, so it
# runs as root.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
source "$E2E_DIR/account_steps.sh"
source "$E2E_DIR/colleague_steps.sh"

teacher=$user1 colleague=$user2
class=$E2E_TMP/class
mkdir "$class"
chgrp "$group" "$class"
chmod 2775 "$class"
home=$(private_folder "$teacher" home)
run_as "$teacher" 002 "$class" sh -c 'cat >KLNE3B_.SDF' <"$E2E_DIR/fixtures/KLNE3B_.SDF"
run_as "$teacher" 022 "$class" "$KL" export -o "$home/klas.csv" KLNE3B_.SDF 2>/dev/null ||
    fail "a plain export"

# An ordinary account throws an export away.
for format in csv csv-nl xlsx; do
    run_as "$teacher" 022 "$class" "$KL" export --format "$format" -o /dev/null KLNE3B_.SDF \
        2>"$E2E_TMP/err" || fail "export --format $format -o /dev/null: $(cat "$E2E_TMP/err")"
done
run_as "$teacher" 022 "$class" "$KL" report -o /dev/null KLNE3B_.SDF 2>"$E2E_TMP/err" ||
    fail "report -o /dev/null: $(cat "$E2E_TMP/err")"

# As root, a character device of the case's own (the same as /dev/null)
# and a FIFO: each gets the bytes and stays what it is.
mknod "$E2E_WORK/null" c 1 3
mkfifo "$E2E_WORK/pipe"
cp "$class/KLNE3B_.SDF" "$E2E_WORK/"
cd "$E2E_WORK"
"$KWANTO_LIST_BIN" export --format csv -o null KLNE3B_.SDF 2>"$E2E_TMP/err" ||
    fail "export -o a character device, as root: $(cat "$E2E_TMP/err")"
"$KWANTO_LIST_BIN" report -o null KLNE3B_.SDF 2>"$E2E_TMP/err" ||
    fail "report -o a character device, as root: $(cat "$E2E_TMP/err")"
[ -c null ] || fail "the character device became $(stat -c %F null)"
# through_pipe WHAT COMMAND...: the command's output read from the FIFO.
through_pipe() {
    local what=$1
    shift
    cat pipe >"$E2E_TMP/got" &
    local reader=$!
    "$@" 2>"$E2E_TMP/err" || fail "$what to a FIFO: $(cat "$E2E_TMP/err")"
    wait "$reader"
    [ -p pipe ] || fail "$what: the FIFO became $(stat -c %F pipe)"
}
through_pipe "export csv" "$KWANTO_LIST_BIN" export --format csv -o pipe KLNE3B_.SDF
cmp -s "$E2E_TMP/got" "$home/klas.csv" || fail "the FIFO did not get the export"
through_pipe "export xlsx" "$KWANTO_LIST_BIN" export --format xlsx -o pipe KLNE3B_.SDF
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).testzip()' "$E2E_TMP/got" ||
    fail "the FIFO did not get a workbook"
through_pipe "report" "$KWANTO_LIST_BIN" report -o pipe KLNE3B_.SDF
[ "$(head -c 4 "$E2E_TMP/got")" = "%PDF" ] || fail "the FIFO did not get the PDF"
[ -z "$(find "$E2E_WORK" -name '.*' ! -name .)" ] || fail "hidden files left: $(ls -la "$E2E_WORK")"

# The teacher's own link is written at what it leads to.
run_as "$teacher" 022 "$home" sh -c 'mkdir out && echo old >out/real.csv && echo old >out/real.pdf &&
    ln -s out/real.csv link.csv && ln -s out/real.pdf link.pdf && ln -s out/none.csv nowhere.csv'
run_as "$teacher" 022 "$home" "$KL" export -o link.csv "$class/KLNE3B_.SDF" 2>/dev/null ||
    fail "export through the teacher's own link"
run_as "$teacher" 022 "$home" "$KL" report -o link.pdf "$class/KLNE3B_.SDF" 2>/dev/null ||
    fail "report through the teacher's own link"
[ -L "$home/link.csv" ] && [ -L "$home/link.pdf" ] || fail "a link was replaced: $(ls -l "$home")"
cmp -s "$home/out/real.csv" "$home/klas.csv" || fail "the link's file did not get the export"
[ "$(head -c 4 "$home/out/real.pdf")" = "%PDF" ] || fail "the link's file did not get the PDF"
status=0
run_as "$teacher" 022 "$home" "$KL" export -o nowhere.csv "$class/KLNE3B_.SDF" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "an export through a link that leads nowhere gave $status, not 2"
[ ! -e "$home/out/none.csv" ] || fail "a link that leads nowhere made its file"

# A colleague's link in the class folder is not followed.
echo "private notes" >"$home/notes.txt"
chown "$teacher" "$home/notes.txt"
before=$(sha256sum "$home/notes.txt")
run_as "$colleague" 002 "$class" sh -c 'ln -s "$0" klas.csv && ln -s "$0" klas.pdf' "$home/notes.txt"
for out in klas.csv klas.pdf; do
    cmd=export
    [ "$out" = klas.pdf ] && cmd=report
    status=0
    run_as "$teacher" 002 "$class" "$KL" "$cmd" -o "$out" KLNE3B_.SDF 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 2 ] || fail "$cmd -o a colleague's link gave $status, not 2"
    grep -q "link that another account put there" "$E2E_TMP/err" ||
        fail "$cmd -o a colleague's link said: $(cat "$E2E_TMP/err")"
    grep -q "has no sticky bit.*chmod +t $class" "$E2E_TMP/err" ||
        fail "$cmd in the open class folder did not tell it: $(cat "$E2E_TMP/err")"
    [ -L "$class/$out" ] || fail "the colleague's link $out was replaced"
done
[ "$(sha256sum "$home/notes.txt")" = "$before" ] || fail "the teacher's notes changed"
