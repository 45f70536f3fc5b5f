# The numeric keypad types grades also while the terminal has it in its
# application mode (Esc O and a letter), and keys outside the program's
# tables (Ctrl+Left, Shift+Up, Alt+Up, Shift+F7 ...) are dropped whole, under
# every terminal type: none of them ends the grade screen as an Esc or types
# the rest of its sequence into a field.
source "$E2E_DIR/harness.sh"

list=$E2E_WORK/KL_____.SDF

for term in tmux-256color screen-256color linux vt100; do
    new_terminal
    rm -f "$list"
    copy_fixture "$KWANTO_SOURCE_DIR/examples/KL_____.SDF"
    first=$(awk -F, '$1 == "1" { print $2; exit }' "$list")
    grade=$(awk -F, '$1 == "1" { print $4; exit }' "$list")
    [ "${#grade}" -eq 2 ] && [ "${grade:0:1}" != 9 ] || fail "the demo's first grade is not of two digits below 90"
    raised="$((${grade:0:1} + 1))${grade:1:1}"

    start_kwanto TERM="$term"
    wait_for "als leraren agenda"
    send_keys KPEnter
    wait_for "Kiezen cijferlijst:"
    send_keys KPEnter KPEnter
    wait_for "INGELEZEN"
    send_keys Enter
    wait_for "Maak een keuze"
    send_keys KP3
    wait_for "KIES UIT"
    send_keys KPEnter # the first work
    wait_for "IN ► $grade◄"
    wait_for "$first"
    before=$(screen_now)

    send_keys C-Left S-Up M-Up S-F7 C-Home C-NPage S-Right
    # Then the keypad's digit on the first digit of the grade: had any of the
    # keys above been taken, the screen would now be another.
    send_keys "KP$((${grade:0:1} + 1))"
    wait_for "IN ► $raised◄"
    [ "$(screen_now)" = "${before/► $grade◄/► $raised◄}" ] ||
        fail "TERM=$term: the keys changed more than the grade (before: $before)"
    expect_cursor 36 6

    send_keys KPEnter
    wait_for "Wijziging $grade in  $raised ? (j/n)"
    send_keys j
    wait_for "IN ►"
    send_keys Escape
    wait_for "Maak een keuze"
    send_keys KP5
    wait_for "Wilt U stoppen ?"
    send_keys j
    wait_exit 0
    [ "$(awk -F, '$1 == "1" { print $4; exit }' "$list")" = "$raised" ] ||
        fail "TERM=$term: the list does not hold the grade typed on the keypad: $(cat "$list")"
done
