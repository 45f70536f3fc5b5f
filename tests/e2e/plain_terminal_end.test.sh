# A terminal without an alternate screen (TERM=linux, vt100) keeps the
# program's picture when it ends: there the closing screen itself stays, all
# 8 rows of it, right above what the shell prints next, and it is not printed
# a second time.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/demo_steps.sh"

# The pane's rows, also those scrolled off the top, without tmux's own note.
pane_rows() { pane_history | sed '/^Pane is dead/d'; }

for term in linux vt100; do
    leave_the_demo TERM="$term"
    last=$(pane_rows | grep -B 8 -m 1 '^TTY=' | head -n 8)
    [[ "$(sed -n 1p <<<"$last")" == "╔"*"KWANTO 1.0╗" ]] ||
        fail "TERM=$term: the frame's title row is not above the shell's output: $(pane_rows)"
    sed -n 4p <<<"$last" | grep -q '^║EINDE KWANTO *║$' ||
        fail "TERM=$term: the closing screen is not above the shell's output: $(pane_rows)"
    sed -n 8p <<<"$last" | grep -q '^╚═*╝$' ||
        fail "TERM=$term: the frame's foot is not the last row above the shell's output: $(pane_rows)"
    [ "$(pane_rows | grep -c 'EINDE KWANTO')" -eq 1 ] ||
        fail "TERM=$term: the closing screen is not there exactly once: $(pane_rows)"
    ! pane_rows | grep -q 'Wilt U stoppen' ||
        fail "TERM=$term: the stop question is still shown: $(pane_rows)"
done

# In a taller terminal the key legend stood below the picture (in its
# middle); it goes with the program, and the shell goes on right below the
# picture's foot.
picture_at 0 2
leave_the_demo --size 40 12 TERM=vt100
! pane_rows | grep -q 'Enter' || fail "the key legend is still shown: $(pane_rows)"
pane_rows | grep -A 1 -m 1 '^╚═*╝$' | sed -n 2p | grep -q '^TTY=OK$' ||
    fail "the shell does not go on right below the picture: $(pane_rows)"
