# A list without works: choices 2, 3 and 4 say so and leave the menu.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLGS1A_.SDF
start_in_shell
choose_list g s -- 1 a
wait_for "    WERKEN"
send_keys Enter
for choice in 2 3 4; do
    wait_for "Maak een keuze"
    send_keys "$choice"
    wait_for "Nog geen WERK aanwezig"
    send_keys Enter
    wait_for "Wilt U stoppen ?"
    send_keys n
    wait_for "Geef het vak : ►GS◄"
    send_keys Enter Enter
    wait_for "INGELEZEN: GS"
    send_keys Enter
done
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys J
wait_for_output "EXIT=0"
