# In a terminal one row taller than the picture the key legend stands on the
# row below it, on every screen the same and true on each: the Enter sign and
# the keys for up and down, nothing about Esc (which leaves a screen, ends a
# field, takes a work or ends the program, depending on the screen).
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

legend_now() { tmx capture-pane -p -t "$E2E_SESSION" | sed -n 9p | sed 's/[[:space:]]*$//'; }
_legend_is() { [ "$(legend_now)" = "$legend" ]; }
# expect_legend TEXT-ON-SCREEN: the screen shows the text, the row below it
# the legend.
expect_legend() {
    wait_for "$1"
    _e2e_poll _legend_is || fail "on the screen with \"$1\" the legend row is \"$(legend_now)\""
}

legend='<┘=Enter  F7=↑  Alt+M=↓'
copy_fixture KLNE3B_.SDF
start_kwanto
resize_terminal 40 9
expect_legend "als leraren agenda"
send_keys Enter
expect_legend "Geef het vak : "
send_keys x x Enter Enter
expect_legend "FOUT BIJ INLEZEN"
send_keys Enter
expect_legend "Kiezen cijferlijst:"
send_keys n e Enter 3 b Enter
expect_legend "INGELEZEN: NE"
send_keys Enter
expect_legend "Maak een keuze"
send_keys 1
expect_legend "KIES UIT 3"
send_keys Down Down Enter
expect_legend "Geef een omschrijving van het werk"
send_keys -l "Toets"
send_keys Escape
expect_legend "Geef de datum"
send_keys Escape
expect_legend "Geef de weging (1-100):"
send_keys 0 Escape
expect_legend "Is dat accoord ?"
send_keys n
expect_legend "KIES UIT 3"
send_keys Escape
expect_legend "Geef een omschrijving van het werk"
send_keys Enter Enter
expect_legend "Geef de weging (1-100):"
send_keys 0 Enter
expect_legend "DIT CIJFER BLIJFT NIET BEWAARD"
send_keys j
expect_legend "INVOEREN AFGEBROKEN"
send_keys Enter
expect_legend "Maak een keuze"
send_keys 3
expect_legend "KIES UIT 2"
send_keys Enter
expect_legend "Leerling Een"
send_keys Escape
expect_legend "Maak een keuze"
send_keys 5
expect_legend "Wilt U stoppen ?"
send_keys j
wait_exit 0

# Without UTF-8 the legend is in the ASCII stand-ins.
legend='<+=Enter  F7=^  Alt+M=v'
start_kwanto LANG=C LC_ALL=C
resize_terminal 40 9
expect_legend "als leraren agenda"
