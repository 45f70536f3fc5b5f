# The teacher's way out, in a real 40x8 terminal with and without UTF-8:
# after the closing screen the program's last screen stays readable once the
# program has given the terminal back, printed exactly once, in the
# terminal's character set, right above what the shell prints next.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/demo_steps.sh"

# The pane's rows, also those scrolled off the top, without tmux's own note.
pane_rows() { pane_history | sed '/^Pane is dead/d'; }

# The 8 rows right above the shell's report.
last_screen() { pane_rows | grep -B 8 -m 1 '^TTY=' | head -n 8; }

# expect_closing_screen VERTICAL FOOT: the frame's side and foot glyphs of the
# terminal's character set.
expect_closing_screen() {
    local side=$1 foot=$2
    [ "$(last_screen | wc -l)" -eq 8 ] || fail "no 8 rows above the shell's output: $(pane_rows)"
    [[ "$(last_screen | head -n 1)" == *"KWANTO 1.0"* ]] ||
        fail "the frame's title is not on the first row: $(last_screen)"
    last_screen | sed -n 4p | grep -q "^${side}EINDE KWANTO *${side}\$" ||
        fail "\"EINDE KWANTO\" is not on the closing screen's row 3: $(last_screen)"
    # The credit lines stand above it, inside the frame.
    for row in 2 3; do
        last_screen | sed -n "${row}p" | grep -q "^${side}[^ ].*${side}\$" ||
            fail "no credit line on row $((row - 1)): $(last_screen)"
    done
    last_screen | sed -n 8p | grep -q "^${foot}\$" || fail "the frame's foot is not the last row: $(last_screen)"
    [ "$(pane_rows | grep -c 'EINDE KWANTO')" -eq 1 ] ||
        fail "the closing screen is not printed exactly once: $(pane_rows)"
}

leave_the_demo LANG=C.UTF-8 LC_ALL=C.UTF-8
expect_closing_screen '║' '╚═*╝'

# Without UTF-8 the same screen, in ASCII stand-ins only.
leave_the_demo LANG=C LC_ALL=C
expect_closing_screen '|' '+=*+'
! last_screen | LC_ALL=C grep -q $'[\x80-\xff]' ||
    fail "the closing screen holds characters outside ASCII: $(last_screen)"
