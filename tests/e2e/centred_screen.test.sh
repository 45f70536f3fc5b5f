# A terminal larger than 40x8 shows the picture in its middle, the key legend
# right below it, and keeps it there when it is resized; with
# KWANTO_ORIGIN=top-left the picture stands at the top left.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

# The pane's row (from 0) as text, trailing blanks removed.
pane_row() { tmx capture-pane -p -t "$E2E_SESSION" | sed -n "$(($1 + 1))p" | sed 's/[[:space:]]*$//'; }
# Nothing but blanks in the pane outside the picture and the legend.
expect_nothing_around() { # COLUMN ROW COLUMNS LINES
    local column=$1 row=$2 columns=$3 lines=$4 r text
    for ((r = 0; r < lines; ++r)); do
        text=$(tmx capture-pane -p -t "$E2E_SESSION" | sed -n "$((r + 1))p")
        if ((r >= row && r < row + 9)); then
            text="${text:0:column}${text:column+40}"
        fi
        [[ $text =~ ^[[:space:]]*$ ]] || fail "row $r holds \"$text\" outside the picture"
    done
}
legend='<┘=Enter  F7=↑  Alt+M=↓'

copy_fixture KLNE3B_.SDF
start_kwanto
wait_for "als leraren agenda"
resize_terminal 100 30
picture_at 30 11
expect_screen_file banner.txt
expect_cursor $((30 + 36)) $((11 + 7)) # after the prompt, on the picture's message line
_legend_there() { [ "$(pane_row 19)" = "$(printf '%30s%s' '' "$legend")" ]; }
_e2e_poll _legend_there || fail "the legend is not right below the picture: \"$(pane_row 19)\""
expect_nothing_around 30 11 100 30

# Keys and screens go on where the picture is.
send_keys Enter
wait_for "Kiezen cijferlijst:"
send_keys n e Enter 3 b Enter
wait_for "INGELEZEN: NE"
send_keys Enter
wait_for "Maak een keuze"

# Smaller, and the picture is in the middle again; an odd size leaves the
# odd row and column below and right of it.
resize_terminal 61 21
picture_at 10 6
wait_for "Maak een keuze"
expect_nothing_around 10 6 61 21
_legend_there() { [ "$(pane_row 14)" = "$(printf '%10s%s' '' "$legend")" ]; }
_e2e_poll _legend_there || fail "after the resize the legend is not below the picture: \"$(pane_row 14)\""

# As large as the picture: it fills the terminal.
resize_terminal 40 8
picture_at 0 0
wait_for "Maak een keuze"
resize_terminal 100 30
picture_at 30 11
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_exit 0

# At the top left where that is asked for, in any size.
new_terminal
picture_at 0 0
start_kwanto KWANTO_ORIGIN=top-left
wait_for "als leraren agenda"
resize_terminal 100 30
expect_screen_file banner.txt
_legend_there() { [ "$(pane_row 8)" = "$legend" ]; }
_e2e_poll _legend_there || fail "top-left: the legend is not right below the picture: \"$(pane_row 8)\""
expect_cursor 36 7
send_keys Enter
wait_for "Kiezen cijferlijst:"
send_keys Escape
new_terminal

# A terminal without an alternate screen keeps the picture in its middle
# after the end, and the shell goes on right below it.
copy_fixture KLNE3B_.SDF
picture_at 0 0
start_in_shell TERM=vt100
wait_for "als leraren agenda"
resize_terminal 100 30
picture_at 30 11
open_list n e -- 3 b
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT=0"
# The rows of the pane from the picture's title row to the shell's first line
# (the pane's end note scrolls them, so they are found by what they hold).
ending=$(pane_history | grep -B 8 -m 1 '^TTY=OK$')
indent=$(printf '%30s' '')
[[ $(sed -n 1p <<<"$ending") == "$indent╔"*"KWANTO 1.0╗" ]] ||
    fail "the closing picture does not stand in the middle: $ending"
[[ $(sed -n 4p <<<"$ending") == "$indent║EINDE KWANTO"*"║" ]] ||
    fail "the closing screen is not kept in the middle: $ending"
[[ $(sed -n 8p <<<"$ending") == "$indent╚"*"╝" ]] ||
    fail "the shell does not go on right below the picture's foot: $ending"
