# Menu choice 3: one work's grades for the whole class, an open grade "???"
# overwritten; the list file holds them after leaving.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/editing_steps.sh"

open_class
today=$(today_text)
send_keys 3
wait_for "KIES UIT 2"
send_keys Down Enter
wait_for "B:Overhoring 2"
wait_for "Anna de Vries"
send_keys Enter
wait_for "Bram Jansen"
send_keys 6 Enter
wait_for "Cees Bakker"
wait_for "KL  7.00"
wait_for "Laatste LEERLING"
send_keys Left Space 9 Space Enter
wait_for "Maak een keuze"
leave_and_stop
expect_saved_class \
    ",,,Proefwerk H1,Overhoring 2" ",,,2,1" "$today,,,12/10/23, 3/11/23" \
    "1,Anna de Vries,,75,80" \
    "2,Bram Jansen,,60,60" \
    "3,Cees Bakker,,0,90"
