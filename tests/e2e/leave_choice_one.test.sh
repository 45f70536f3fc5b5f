# What the guides tell about choice 1: "n" at "Is dat accoord ?" goes back to
# the list of works but keeps what was typed for that work (here work B's new
# weighting 5), and the way out of choice 1 without a new work is the new
# work with the weighting 0 and j: "INVOEREN AFGEBROKEN : WEGING=0", the
# main menu, and no work added.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

open_class
today=$(today_text)
send_keys 1
wait_for "KIES UIT 3"
# Work B, its title and date as they are, the weighting 5; then "n".
send_keys Up Enter
wait_for "Geef een omschrijving van het werk"
send_keys Enter
wait_for "Geef de datum"
send_keys Enter
wait_for "Geef de weging (1-100):"
send_keys 5 Enter
wait_for "Is dat accoord ?"
send_keys n
wait_for "KIES UIT 3"
# Out without a new work: *NIEUW WERK* (under the pointer), a title, the
# weighting 0, j.
send_keys Down Enter
wait_for "Geef een omschrijving van het werk"
send_keys x Enter
wait_for "Geef de datum"
send_keys Enter
wait_for "Geef de weging (1-100):"
send_keys 0 Enter
wait_for "DIT CIJFER BLIJFT NIET BEWAARD"
send_keys j
wait_for "INVOEREN AFGEBROKEN : WEGING=0"
send_keys Enter
wait_for "Maak een keuze"
leave_and_stop
expect_saved_class \
    ",,,Proefwerk H1,Overhoring 2" ",,,2,5" "$today,,,12/10/23, 3/11/23" \
    "1,Anna de Vries,,75,80" \
    "2,Bram Jansen,,60,0" \
    "3,Cees Bakker,,0,255"
