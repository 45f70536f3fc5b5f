# A terminal stop sent to the program (SIGTSTP; the raw terminal sends none
# for Ctrl+Z) while it runs as a job of a shell with job control: the
# terminal is given back as it was while the program is stopped, and when
# the shell puts it in the foreground again (fg, SIGCONT) the whole picture
# is there again and the keys work on where they were, to a clean end.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

copy_fixture KLNE3B_.SDF
mapfile -t env < <(_e2e_env PS1='$ ')
_e2e_start env "${env[@]}" bash --norc --noprofile -i
send_keys "stty -g >$E2E_TMP/before; '$KWANTO_BIN'" Enter
wait_for "als leraren agenda"
open_ne3b
pid=$(kwanto_pid)
kill -s TSTP "$pid"
stopped() { [ "$(awk '{ print $3 }' "/proc/$pid/stat")" = T ]; }
_e2e_poll stopped || fail "the program did not stop at SIGTSTP"
off_screen() { [ "$(tmx display -p -t "$E2E_SESSION" '#{alternate_on}')" = 0 ]; }
_e2e_poll off_screen || fail "the terminal is still on the program's screen while it is stopped"
wait_for_output "Stopped"
send_keys fg Enter
wait_for "Maak een keuze"
wait_for "Cijfers van een klas wijzigen"
on_screen() { [ "$(tmx display -p -t "$E2E_SESSION" '#{alternate_on}')" = 1 ]; }
_e2e_poll on_screen || fail "the program's screen did not come back after fg"
change_and_leave 6
wait_for "Wilt U stoppen ?"
send_keys j
wait_for "EINDE KWANTO"
# The shell's line was left at the stop: its status and modes asked now.
send_keys "echo EXIT=\$?; stty -g | cmp -s - $E2E_TMP/before && echo TTY=OK" Enter
wait_for_output "EXIT=0"
wait_for_output "TTY=OK"
ne3b_saved_with 60 || fail "the grade typed after the stop was not saved"
