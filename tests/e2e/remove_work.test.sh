# Menu choice 1 with the weight 0: an existing work is removed with its
# grades, the later work moves down; the list file shows it after leaving.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

open_class
today=$(today_text)
send_keys 1
wait_for "KIES UIT 3"
send_keys Up Up Enter
wait_for "Geef een omschrijving van het werk"
send_keys Enter
wait_for "Geef de datum"
send_keys Enter
wait_for "Geef de weging (1-100):"
send_keys 0 Enter
wait_for "Is dat accoord ?"
expect_screen <<'SCREEN'
╔═════════════════════════════════WERK╗
║A:Proefwerk H1         12/10/23 0x   ║
╚═════════════════════════════════════╝
║                                     ║
║                                     ║
║WEGING=0                             ║
║DIT CIJFER BLIJFT NIET BEWAARD       ║
╚══════════════════Is dat accoord ? ══╝
SCREEN
send_keys j
wait_for "INVOEREN AFGEBROKEN : WEGING=0"
send_keys Enter
wait_for "Maak een keuze"
leave_and_stop
expect_saved_class \
    ",,,Overhoring 2" ",,,1" "$today,,, 3/11/23" \
    "1,Anna de Vries,,80" \
    "2,Bram Jansen,,0" \
    "3,Cees Bakker,,255"
