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

# A type the machine lacks says what to do about it, in the language of the
# messages.
for language in en nl; do
    new_terminal
    if [ $language = nl ]; then
        start_in_shell TERM=nosuchterminal LANGUAGE=nl
        says="het terminaltype 'nosuchterminal' (TERM) is op dit systeem niet bekend: installeer de beschrijving ervan (het Debian-pakket ncurses-term), of start het programma met TERM=xterm-256color (zie kwanto --help)"
    else
        start_in_shell TERM=nosuchterminal
        says="the terminal type 'nosuchterminal' (TERM) is not known on this system: install its description (the Debian package ncurses-term), or run it with TERM=xterm-256color (see kwanto --help)"
    fi
    wait_for_output "EXIT="
    _e2e_poll _e2e_pane_dead || fail "$language: the shell did not end"
    # The pane wraps the line at 40 columns and drops the blank at a wrap.
    said=$(pane_lines | head -n -2 | tr -d '\n ')
    [ "$said" = "$(tr -d ' ' <<<"kwanto: $says")" ] || fail "$language: not the line with the way out: $said"
done
