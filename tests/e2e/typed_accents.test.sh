# Letters typed in a UTF-8 terminal: "é" typed into a new work's title shows
# as é and is saved as code page 437 0x82 in a code page 437 list and as
# UTF-8 C3 A9 in a UTF-8 list. A letter that code page 437 lacks (ş) and a
# comma are not taken.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/encoding_steps.sh"

for class in C U; do
    copy_fixture "KLNE4${class}_.SDF" KLNE4U_.SDF
    start_kwanto
    open_ne 4 u
    send_keys Enter
    wait_for "Maak een keuze"
    send_keys 1
    wait_for "KIES UIT 3"
    send_keys Down Down Enter
    wait_for "Geef een omschrijving van het werk"
    # Typed over the placeholder *NIEUW WERK*, twelve characters taken.
    send_keys -l "Proefwerk ş,é1"
    wait_for "Proefwerk é1"
    expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║Gegevens van het werk invullen:      ║
║Geef een omschrijving van het werk   ║
║►Proefwerk é1        ◄               ║
║                                     ║
║                                     ║
║                                     ║
╚═════════════════════════════════════╝
SCREEN
    send_keys Enter
    wait_for "Geef de datum"
    send_keys Enter
    wait_for "Geef de weging (1-100):"
    send_keys 1 Enter
    wait_for "Is dat accoord ?"
    send_keys j
    wait_for "Zoë de Vries"
    send_keys Escape
    wait_for "Maak een keuze"
    leave_ne
    if [ $class = C ]; then
        title=$'Proefwerk \x821'
    else
        title=$'Proefwerk \xc3\xa91'
    fi
    werk=$(LC_ALL=C grep -a '^WERK:' "$E2E_WORK/KLNE4U_.SDF")
    [ "$werk" = "$(LC_ALL=C grep -a '^WERK:' "$E2E_DIR/fixtures/KLNE4${class}_.SDF" | tr -d '\r'),$title"$'\r' ] ||
        fail "the WERK line of KLNE4${class}_.SDF is $(printf '%s' "$werk" | od -An -c)"
    rm "$E2E_WORK/KLNE4U_.SDF"
    new_terminal
done
