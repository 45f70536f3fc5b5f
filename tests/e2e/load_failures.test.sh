# A list file that cannot be loaded: its error number is written over the list
# choice, which stays visible around it; Enter offers the same choice again
# and Esc ends the program.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

header=$'SCHOOL:Oost\r\nVAK:NE\r\nKLAS:3B_\r\nWERK:,,,Proefwerk\r\nWEGING:,,,1\r\nDATUM: 5/ 3/93,,, 8/ 2/93\r\n'
sep=$'--------------------\r\n'

# No student line between the two separators.
printf '%s' "$header$sep$sep" >"$E2E_WORK/KLNE3B_.SDF"
start_in_shell
choose_ne3b
expect_ne3b_load_error "FOUT NUMMER   3 ne"

# One student line too many: the limit is told first, then the error number.
{
    printf '%s' "$header$sep"
    for s in $(seq 1 41); do printf '%s,Leerling %s,,7\r\n' "$s" "$s"; done
    printf '%s' "$sep"
} >"$E2E_WORK/KLNE3B_.SDF"
send_keys Enter
wait_for "Geef het vak : ►NE◄"
send_keys Enter
wait_for "Geef de klas : ►3B_◄"
send_keys Enter
wait_for "MEER DAN 40 LEERLINGEN !!!"
wait_for "Geef de klas :  3B_"
send_keys Enter
wait_for "FOUT NUMMER 106"
wait_for "FOUT BIJ INLEZEN  :"
send_keys Escape
wait_for_output "EXIT=0"
wait_for_output "TTY=OK"
