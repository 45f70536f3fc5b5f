# A terminal smaller than 40x8 shows a notice to enlarge it; the picture comes
# back once the terminal is large enough again, with a key legend below it
# when there is room.
source "$E2E_DIR/harness.sh"

start_kwanto
wait_for "als leraren agenda"
resize_terminal 30 6
wait_for "Venster te klein."
wait_for "40 x 8 tekens groot."
send_keys Enter # not taken while the picture cannot be seen
resize_terminal 40 8
expect_screen_file banner.txt
# In a larger terminal the picture stands in its middle, a key legend below.
resize_terminal 50 10
wait_for_output "<┘=Enter  F7=↑  Alt+M=↓"
picture_at 5 1
expect_screen_file banner.txt
expect_alive
