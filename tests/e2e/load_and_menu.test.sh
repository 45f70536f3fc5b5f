# The demo class: Enter at the banner and twice at the list choice load it;
# the summary, the menu, a key that is no choice, leaving without a change
# (the file stays as it was), the stop question and the closing screen.
source "$E2E_DIR/harness.sh"

copy_fixture "$KWANTO_SOURCE_DIR/examples/KL_____.SDF"
before=$(stat -c '%i %s %Y' "$E2E_WORK/KL_____.SDF")
start_in_shell
wait_for "als leraren agenda"
send_keys Enter
wait_for "Kiezen cijferlijst:"
send_keys Enter
wait_for "Geef de klas : "
send_keys Enter
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║INGELEZEN: __       12 LEERLINGEN    ║
║KLAS     : ___       4 WERKEN        ║
║SCHOOL   : SG De Vaart               ║
║CURSUS   : 2023/24                   ║
║DOCENT   : J. de Vries               ║
║UPDATED  : 14/11/23                  ║
╚═════════════════════════════════<┘══╝
SCREEN
send_keys Enter
expect_screen_file menu.txt
send_keys x
expect_screen_file menu.txt
send_keys 5
wait_for "Wilt U stoppen ?"
wait_for "1. Werk invoeren/wijzigen"
send_keys n
wait_for "Geef het vak : ►__◄"
send_keys Enter Enter
wait_for "INGELEZEN: __"
send_keys Enter
wait_for "Maak een keuze"
send_keys Escape
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT=0"
expected=$(sed 's/[[:space:]]*$//' "$E2E_DIR/screens/closing.txt"; echo TTY=OK; echo EXIT=0)
[ "$(pane_history | grep -A 9 -m 1 -F 'KWANTO 1.0' | tail -n 10)" = "$expected" ] ||
    [ "$(pane_history | tac | grep -B 9 -m 1 -F 'KWANTO 1.0' | tac)" = "$expected" ] ||
    fail "the closing screen is not the last screen: $(pane_history)"
[ "$(stat -c '%i %s %Y' "$E2E_WORK/KL_____.SDF")" = "$before" ] ||
    fail "the list file was written although nothing changed"
cmp -s "$E2E_WORK/KL_____.SDF" "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" ||
    fail "the list file changed"
