# The demo class: Enter at the banner and twice at the list choice load it;
# the summary, the menu, a key that is no choice, leaving without a change
# (the file stays as it was), the stop question and the closing screen.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture "$KWANTO_SOURCE_DIR/examples/KL_____.SDF"
before=$(stat -c '%i %s %Y' "$E2E_WORK/KL_____.SDF")
start_in_shell
choose_list --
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
confirm_stop
expect_closing_screen_last
[ "$(stat -c '%i %s %Y' "$E2E_WORK/KL_____.SDF")" = "$before" ] ||
    fail "the list file was written although nothing changed"
cmp -s "$E2E_WORK/KL_____.SDF" "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" ||
    fail "the list file changed"
