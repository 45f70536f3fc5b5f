# List files in UTF-8, with and without a byte order mark, with Windows or
# Linux line ends, and the same class in code page 437: each shows the same
# names (a letter that code page 437 lacks as its nearest one), and a grade
# typed and saved changes only that grade and the date of the save; every
# other byte stays as it was read, "Ruşen" included.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/encoding_steps.sh"

summary_screen() {
    expect_screen <<'SCREEN'
╔═══════════════════════════KWANTO 1.0╗
║INGELEZEN: NE        4 LEERLINGEN    ║
║KLAS     : 4U_       2 WERKEN        ║
║SCHOOL   : Lyceum Oost               ║
║CURSUS   : 2023/24                   ║
║DOCENT   : M. Öztürk                 ║
║UPDATED  : 14/11/23                  ║
╚═════════════════════════════════<┘══╝
SCREEN
}

# Work A for the whole class: Zoë's empty cell gets a 7, and the screen then
# stands on Ruşen, shown as Rusen.
grade_zoe() {
    send_keys 3
    wait_for "Proefwerk één"
    send_keys Enter
    wait_for "Zoë de Vries"
    send_keys 7 Enter
    wait_for "Rusen Çelik"
    send_keys Escape
    wait_for "Maak een keuze"
}

for class in U V C; do
    file=KLNE4${class}_.SDF
    copy_fixture "$file" KLNE4U_.SDF
    start_kwanto
    open_ne 4 u
    summary_screen
    send_keys Enter
    wait_for "Maak een keuze"
    send_keys 2
    expect_screen <<'SCREEN'
╔══════════════════════↑↓╗══KWANTO 1.0╗
║► 1 Zoë de Vries        ║            ║
║  2 Rusen Çelik         ║            ║
║  3 Lukasz Kolodziej    ║KIES UIT 4  ║
║  4 Daniël Noël         ║LEERLINGEN  ║
╚════════════════════════╝            ║
║                                     ║
╚═════════════════════════════════════╝
SCREEN
    send_keys Escape
    wait_for "Maak een keuze"
    grade_zoe
    leave_ne
    if [ $class = C ]; then
        expected_class_file "$file" $'1,=1,Zo\x89 de Vries,,70,80' >"$E2E_TMP/expected"
    else
        expected_class_file "$file" "1,=1,Zoë de Vries,,70,80" >"$E2E_TMP/expected"
    fi
    expect_class_file "$E2E_WORK/KLNE4U_.SDF" "$E2E_TMP/expected"

    # Loaded, the grade changed and changed back, saved each time: the file
    # is as it was after the first save.
    cp "$E2E_WORK/KLNE4U_.SDF" "$E2E_TMP/saved"
    for grade in 8 7; do
        new_terminal
        start_kwanto
        open_ne 4 u
        send_keys Enter
        wait_for "Maak een keuze"
        send_keys 3
        wait_for "Proefwerk één"
        send_keys Enter
        wait_for "Zoë de Vries"
        send_keys $grade Enter
        wait_for "Wijziging"
        send_keys j
        wait_for "Rusen Çelik"
        send_keys Escape
        wait_for "Maak een keuze"
        leave_ne
    done
    expect_class_file "$E2E_WORK/KLNE4U_.SDF" "$E2E_TMP/saved"
    rm "$E2E_WORK/KLNE4U_.SDF"
    new_terminal
done
