# A terminal type that is not known, not set, or cannot place the cursor
# (TERM=dumb) is refused in one line that names it, with exit status 2,
# before anything is drawn: no garbled picture, the modes as before.
source "$E2E_DIR/harness.sh"

# The non-empty lines of the pane, without tmux's own note.
pane_lines() { pane_history | sed -e '/^$/d' -e '/^Pane is dead/d'; }

for term in dumb nosuchterminal ""; do
    new_terminal
    start_in_shell TERM="$term"
    wait_for_output "EXIT="
    _e2e_poll _e2e_pane_dead || fail "TERM=$term: the shell did not end"
    [ "$(pane_lines | tail -n 2 | tr '\n' ' ')" = "TTY=OK EXIT=2 " ] ||
        fail "TERM=$term: expected the modes kept and exit status 2: $(pane_lines)"
    said=$(pane_lines | head -n -2 | tr -d '\n')
    [[ $said == "kwanto: the terminal type "*"(TERM)"*"(see kwanto --help)" ]] ||
        fail "TERM=$term: not the one line about the terminal type: $(pane_lines)"
    [[ -z $term || $said == *"'$term'"* ]] || fail "TERM=$term: the line does not name it: $said"
    ! pane_lines | grep -q 'KWANTO 1.0' || fail "TERM=$term: a screen was drawn: $(pane_lines)"
done
