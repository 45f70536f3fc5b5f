# Menu choice 2: one student's grades over all works, a replaced grade
# confirmed and a declined one kept; the list file holds them after leaving.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

open_class
today=$(today_text)
send_keys 2
wait_for "LEERLINGEN"
send_keys Down Enter
wait_for "Bram Jansen"
send_keys 7 Enter
wait_for "Wijziging 60 in  70 ? (j/n)"
send_keys j
wait_for "Laatste WERK"
wait_for "B:Overhoring 2"
send_keys 9 Up
wait_for "A:Proefwerk H1"
wait_for "LL  7.67"
send_keys Down
wait_for "B:Overhoring 2"
send_keys 5 Enter
wait_for "Wijziging 90 in  50 ? (j/n)"
send_keys n
wait_for "Maak een keuze"
leave_and_stop
expect_saved_class \
    ",,,Proefwerk H1,Overhoring 2" ",,,2,1" "$today,,,12/10/23, 3/11/23" \
    "1,Anna de Vries,,75,80" \
    "2,Bram Jansen,,70,90" \
    "3,Cees Bakker,,0,255"
