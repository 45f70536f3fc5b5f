# A report file that is a FIFO without a reader: the print does not wait for
# a reader that may never come ("Fout nr.  21" at once), and SIGTERM right
# after it saves the changed list and ends the program within 2 s.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/list_steps.sh"

_gone() { [ ! -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
ms_now() { date +%s%3N; }

copy_fixture KLNE3B_.SDF
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file --device RAPPORT.TXT >/dev/null
mkfifo "$E2E_WORK/RAPPORT.TXT"
start_in_shell
open_ne3b
grade_first_student 6
send_keys Escape
wait_for "Maak een keuze"
print_confirmed
wait_for "Fout nr.  21"
pid=$(kwanto_pid)
since=$(ms_now)
kill -TERM "$pid"
_e2e_poll _gone "$pid" || fail "the program still runs after SIGTERM"
took=$(($(ms_now) - since))
[ "$took" -le 2000 ] || fail "the program took $took ms to end after SIGTERM"
_e2e_poll ne3b_saved_with 60 || fail "the change was not saved"
wait_for_output "EXIT=143"
[ -p "$E2E_WORK/RAPPORT.TXT" ] || fail "the FIFO is gone"
