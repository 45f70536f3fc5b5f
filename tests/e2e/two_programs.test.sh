# Two programs on one list, in two terminals: the second finds the list held
# and shows the load's error screen with the sharing violation 32; Enter tries
# again, and once the first has left the list the second loads it with the
# first one's change, so both changes end up in the file. A program killed
# with the list open frees it.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/reliability_steps.sh"

copy_fixture KLNE3B_.SDF

# The second terminal: a session of its own on the same tmux server.
second() {
    local saved=$E2E_SESSION
    E2E_SESSION=e2e-b
    "$@"
    E2E_SESSION=$saved
}
start_second() {
    local env
    mapfile -t env < <(_e2e_env XDG_STATE_HOME="$E2E_STATE")
    tmx new-session -d -s e2e-b -x 40 -y 8 -c "$E2E_WORK" env "${env[@]}" "$KWANTO_BIN"
}

start_kwanto XDG_STATE_HOME="$E2E_STATE"
open_ne3b
start_second
second choose_ne3b
second expect_ne3b_load_error "FOUT NUMMER  32 ne"

# The first changes Leerling Een and leaves the list; it is saved.
change_and_leave 6
wait_for "Wilt U stoppen ?"
ne3b_saved_with 60 || fail "the first change was not saved"

# The second tries again and gets the list as the first left it, then
# changes Leerling Twee.
second send_keys Enter
second reload_ne3b
second send_keys 3
second wait_for "Proefwerk H1"
second send_keys Enter
second wait_for "Leerling Een"
second send_keys Enter
second wait_for "Leerling Twee"
second send_keys 4 Enter
second wait_for "Maak een keuze"

# While the second holds it, the first cannot load it again.
send_keys n
wait_for "Kiezen cijferlijst:"
send_keys Enter
wait_for "Geef de klas : "
send_keys Enter
wait_for "FOUT NUMMER  32"

second send_keys 5
second wait_for "Wilt U stoppen ?"
second send_keys j
second wait_for_output "EINDE KWANTO"
# It was refused the list at first: the line after its end names who had it.
second wait_for_line "kwanto: KLNE3B_.SDF is open by $(id -un) since"
grep -q $'^1,Leerling Een,,60,80\r$' "$E2E_WORK/KLNE3B_.SDF" || fail "the first change is gone"
grep -q $'^2,Leerling Twee,,40,255\r$' "$E2E_WORK/KLNE3B_.SDF" || fail "the second change is missing"

# The first, still on its error screen, now gets the list.
send_keys Enter
reload_ne3b

# Killed with the list open: the lock goes with the program.
kill -s KILL "$(kwanto_pid)"
wait_killed 9
tmx kill-session -t e2e-b
start_second
second choose_ne3b
second wait_for "INGELEZEN: NE"
