# Menu choice 1 on a list that already holds 30 works: no work is added, a
# short message says so, one key returns to the menu, and the list is not
# written back when it is left.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

titles="" weights="" dates="" grades=""
for i in $(seq 1 30); do
    titles+=",Werk $i"
    weights+=",1"
    dates+=",12/10/23"
    grades+=",70"
done
file_lines=(
    "SCHOOL:Lyceum Oost" "CURSUS:2023/24" "DOCENT:H. Leraar" "VAK:WI" "KLAS:4A_"
    "WERK:,,$titles" "WEGING:,,$weights" "DATUM:14/11/23,,$dates"
    "--------------------" "1,Anna de Vries,$grades" "--------------------"
)
printf '%s\r\n' "${file_lines[@]}" >"$E2E_WORK/KLWI4A_.SDF"

start_in_shell
open_list w i -- 4 a
send_keys 1
wait_for "Niet meer dan 30 WERKEN"
expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║1. Werk invoeren/wijzigen            ║
║2. Cijfers van een leerling wijzigen ║
║3. Cijfers van een klas wijzigen     ║
║4. Printen cijferlijst               ║
║5. Stoppen/andere lijst              ║
║                                     ║
╚════════════Niet meer dan 30 WERKEN══╝
SCREEN
send_keys x
wait_for "Maak een keuze"
expect_screen_file menu.txt
leave_and_stop
expect_file "${file_lines[@]}"
