# The demo class of `make run` prints without a printer: its drive C: holds
# printer settings that send the report to RAPPORT.TXT in the demo folder.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

cp "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" "$E2E_WORK/"
cp -R "$KWANTO_SOURCE_DIR/examples/C/SYSTEM" "$E2E_WORK/C/"
start_kwanto KWANTO_PRN="$E2E_WORK/prn.txt"
open_list --
send_keys 4
wait_for "Uitvoer naar RAPPORT.TXT"
send_keys j
wait_for "Maak een keuze"

# The expected report: expected/demo_report.txt with today's date, every line
# ended by CR LF.
today=$(today_text)
sed "s|@TODAY@|$today|; s/\$/\r/" "$E2E_DIR/expected/demo_report.txt" >"$E2E_TMP/expected.txt"
expect_report "$E2E_WORK/RAPPORT.TXT" "$E2E_TMP/expected.txt"
[ ! -e "$E2E_WORK/prn.txt" ] || fail "the report went to PRN"
leave_program
