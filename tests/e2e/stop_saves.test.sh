# SIGTERM or SIGHUP while a changed list is loaded: the list is written back
# before the program ends, and the terminal is as it was.
source "$E2E_DIR/harness.sh"

for signal in TERM HUP; do
    rm -f "$E2E_WORK/KLNE3B_.SDF"
    copy_fixture KLNE3B_.SDF
    start_in_shell
    wait_for "als leraren agenda"
    send_keys Enter
    wait_for "Kiezen cijferlijst:"
    send_keys n e Enter
    wait_for "Geef de klas : "
    send_keys 3 b Enter
    wait_for "INGELEZEN: NE"
    send_keys Enter
    wait_for "Maak een keuze"
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Leerling Een"
    send_keys 6 Enter
    wait_for "Leerling Twee"
    kill -s "$signal" "$(kwanto_pid)"
    wait_for_output "EXIT=$((128 + $(kill -l "$signal")))"
    wait_for_output "TTY=OK"
    grep -q $'^1,Leerling Een,,60,80\r$' "$E2E_WORK/KLNE3B_.SDF" ||
        fail "the change was not saved at SIG$signal"
    new_terminal
done
