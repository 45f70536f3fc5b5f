# Menu choice 1: a new work with its title, date and weight, then its grades
# for the whole class; the list file holds them after leaving.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

open_class
today=$(today_text)
send_keys 1
wait_for "KIES UIT 3"
expect_screen <<'SCREEN'
╔══════════════════════↑↓╗══KWANTO 1.0╗
║ A Proefwerk H1         ║            ║
║ B Overhoring 2         ║            ║
║►C *NIEUW WERK*         ║KIES UIT 3  ║
╚════════════════════════╝WERKEN      ║
║                                     ║
║                                     ║
╚═════════════════════════════════════╝
SCREEN
send_keys Enter
wait_for "Geef een omschrijving van het werk"
send_keys -l "Proefwerk H2"
send_keys Enter
wait_for "Geef de datum"
send_keys Enter
wait_for "Geef de weging (1-100):"
send_keys 3 Enter
wait_for "Is dat accoord ?"
send_keys j
wait_for "Anna de Vries"
send_keys 8 Enter
expect_screen <<SCREEN
╔═════════════════════════════════WERK╗
║C:Proefwerk H2         $today 3x   ║
╚═════════════════════════════════════╝
╔════════════════════LEERLING╗KL  8.00║
║Bram Jansen              2  ║LL  6.00║
║2                           ║        ║
╚════════════════════════════╝IN ►   ◄║
╚═════════════════════════════════════╝
SCREEN
send_keys 6 5 Enter
wait_for "Laatste LEERLING"
wait_for "KL  7.25"
send_keys 7 5 Enter
wait_for "Maak een keuze"
leave_and_stop
expect_saved_class \
    ",,,Proefwerk H1,Overhoring 2,Proefwerk H2" ",,,2,1,3" "$today,,,12/10/23, 3/11/23,$today" \
    "1,Anna de Vries,,75,80,80" \
    "2,Bram Jansen,,60,0,65" \
    "3,Cees Bakker,,0,255,75"
