# Steps shared by the cases that work on the fixture KLNE3B_.SDF (sourced
# after harness.sh, with the program started).

# From the banner to the main menu of the list NE 3B.
open_ne3b() {
    wait_for "als leraren agenda"
    send_keys Enter
    wait_for "Kiezen cijferlijst:"
    send_keys n e Enter
    wait_for "Geef de klas : "
    send_keys 3 b Enter
    wait_for "INGELEZEN: NE"
    send_keys Enter
    wait_for "Maak een keuze"
}

# Choice 3 for work A: Leerling Een gets the grade typed as DIGIT; the entry
# screen then stands on Leerling Twee, with the list modified.
grade_first_student() {
    send_keys 3
    wait_for "Proefwerk H1"
    send_keys Enter
    wait_for "Leerling Een"
    send_keys "$1" Enter
    wait_for "Leerling Twee"
}
