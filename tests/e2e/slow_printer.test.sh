# A printer that is slow to take the report: the "PRINTING TO" screen is on
# display while the program waits for it, and a stop signal then still ends
# the program (the print counts as failed) instead of waiting for the printer.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

write_example_class

start_kwanto "KWANTO_PRN=|sleep 3" KWANTO_PRN_STATUS=0x90
open_list w i -- 4 a
print_confirmed
wait_for "PRINTING TO PRN"
wait_for "Maak een keuze"

print_confirmed
wait_for "PRINTING TO PRN"
kill -TERM "$(kwanto_pid)"
E2E_TIMEOUT=2 wait_killed 15
