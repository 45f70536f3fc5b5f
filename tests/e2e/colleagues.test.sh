# What a teacher is told about a colleague's list. A list that she may read
# but not write is told on the load's summary, before a grade is typed, and
# in a line after the end; a list open in a colleague's program names the
# colleague, in the line after the end and in kwanto-list's refusal. Her
# report of a list only its owner may read is hers alone, whatever her umask.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
source "$E2E_DIR/account_steps.sh"

chgrp "$group" "$share"
chmod 2770 "$share"
copy_fixture KLNE3B_.SDF
chown "$user1:$group" "$share/KLNE3B_.SDF"
chmod 0640 "$share/KLNE3B_.SDF"

# The colleague may only read the list: told on the summary's message line.
start_as "$user2" 022
choose_ne3b
wait_for "INGELEZEN: NE"
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║INGELEZEN: NE        2 LEERLINGEN    ║
║KLAS     : 3B_       2 WERKEN        ║
║SCHOOL   : Oost                      ║
║CURSUS   : 1993                      ║
║DOCENT   : H. Leraar                 ║
║UPDATED  :  5/ 3/93                  ║
╚═══ALLEEN LEZEN: NIET TE BEWAREN <┘══╝
SCREEN
send_keys Enter
wait_for "Maak een keuze"
change_and_leave 7
wait_for "FOUTMELDING :  5"
send_keys Enter
wait_for "Wilt U stoppen ?"
confirm_stop_failing "FOUTMELDING :  5" 3
wait_for_line "kwanto: KLNE3B_.SDF could only be read, as you may not write it: changes to it could not be saved in it"
expect_ne3b_unchanged

# The owner has it open: the colleague's program and kwanto-list name her.
chmod 0660 "$share/KLNE3B_.SDF"
start_as "$user1" 022
open_ne3b
note=$share/.KLNE3B_.SDF.kwanto-holder
noted=$(holder_since "$share/KLNE3B_.SDF")
[ -n "$noted" ] || fail "no holder note on the open list: $(ls -A "$share")"
since=$(date -d "@$noted" +%H:%M)
holder="$user1 since $since on $(hostname)"
status=0
as "$user2" 022 "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || fail "kwanto-list add of a list open elsewhere gave $status"
[ "$(cat "$E2E_TMP/err")" = "kwanto-list: KLNE3B_.SDF: the list is open by $holder; leave it there first. Nothing is changed" ] ||
    fail "kwanto-list's refusal: $(cat "$E2E_TMP/err")"

# The colleague's program, in a second terminal beside the owner's.
second() {
    local saved=$E2E_SESSION
    E2E_SESSION=e2e-b
    "$@"
    E2E_SESSION=$saved
}
program_as "$user2" 022
mapfile -t env < <(_e2e_env XDG_STATE_HOME="$E2E_TMP/state-$user2")
tmx new-session -d -s e2e-b -x 40 -y 8 -c "$share" env "${env[@]}" sh -c '"$0"; echo "EXIT=$?"' "$KWANTO_BIN"
second choose_ne3b
second wait_for "FOUT NUMMER  32"
second send_keys Enter
second wait_for "Geef het vak : "
second send_keys Enter
second wait_for "Geef de klas : "
second send_keys Enter
second wait_for "FOUT NUMMER  32"
second send_keys Escape
second wait_for_output "EXIT=0"
# Told once, however often it was tried.
[ "$(second pane_lines | grep -c "kwanto: KLNE3B_.SDF is open by $holder")" = 1 ] ||
    fail "the line after the end: $(second pane_lines)"

# The owner leaves: the note goes with the list. Then she prints to a file
# with her umask 022: the report is no more open than her list, which only
# she may read.
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT=0"
[ ! -e "$note" ] && [ -z "$(holder_since "$share/KLNE3B_.SDF")" ] ||
    fail "the holder note is left after the end"
chmod 0600 "$share/KLNE3B_.SDF"
start_as "$user1" 022 KWANTO_PRN="$share/rapport.txt"
open_ne3b
send_keys 4
wait_for "Uitvoer naar PRN"
send_keys j
wait_for "Maak een keuze"
[ -s "$share/rapport.txt" ] || fail "no report"
[ "$(stat -c %a "$share/rapport.txt")" = 600 ] ||
    fail "the report's mode: $(stat -c %a "$share/rapport.txt")"
as "$user2" 022 cat rapport.txt >/dev/null 2>&1 && fail "a colleague reads the report"
as "$user1" 022 "$KWANTO_LIST_BIN" export KLNE3B_.SDF -o cijfers.csv 2>"$E2E_TMP/err" ||
    fail "the export: $(cat "$E2E_TMP/err")"
[ "$(stat -c %a "$share/cijfers.csv")" = 600 ] || fail "the export's mode: $(stat -c %a "$share/cijfers.csv")"
as "$user1" 022 "$KWANTO_LIST_BIN" report KLNE3B_.SDF -o cijfers.pdf 2>"$E2E_TMP/err" ||
    fail "the PDF report: $(cat "$E2E_TMP/err")"
[ "$(stat -c %a "$share/cijfers.pdf")" = 600 ] || fail "the PDF's mode: $(stat -c %a "$share/cijfers.pdf")"
# A list its group may read gives outputs its group may read, no more; also
# when the program hands the list over on standard input, by its name.
chmod 0640 "$share/KLNE3B_.SDF"
as "$user1" 002 "$KWANTO_LIST_BIN" report KLNE3B_.SDF -o groep.pdf
[ "$(stat -c %a "$share/groep.pdf")" = 640 ] || fail "the group's PDF's mode: $(stat -c %a "$share/groep.pdf")"
as "$user1" 002 sh -c '"$0" report - --name KLNE3B_.SDF -o handed.pdf <KLNE3B_.SDF' "$KWANTO_LIST_BIN" 2>"$E2E_TMP/err" ||
    fail "the PDF report of a list handed over: $(cat "$E2E_TMP/err")"
[ "$(stat -c %a "$share/handed.pdf")" = 640 ] || fail "the handed PDF's mode: $(stat -c %a "$share/handed.pdf")"
# An output that is there keeps its own mode.
chmod 0644 "$share/cijfers.csv"
as "$user1" 022 "$KWANTO_LIST_BIN" export KLNE3B_.SDF -o cijfers.csv
[ "$(stat -c %a "$share/cijfers.csv")" = 644 ] || fail "the export's own mode was not kept"
