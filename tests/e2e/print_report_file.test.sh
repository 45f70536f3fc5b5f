# Menu choice 4 prints the class to the file that the printer settings name:
# the settings written with kwanto-printer, the screens of the confirmation
# and of the output, the report byte for byte, and the menu again afterwards.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

write_example_class
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file --device LIJST.TXT >/dev/null

start_kwanto KWANTO_PRN="$E2E_WORK/not-this-one.txt"
open_list w i -- 4 a
send_keys 4
expect_print_question "PRINTER-SETUP LEZEN" "Uitvoer naar LIJST.TXT"
send_keys j
wait_for "Maak een keuze"
expected_example_report >"$E2E_TMP/expected.txt"
expect_report "$E2E_WORK/LIJST.TXT" "$E2E_TMP/expected.txt"
[ ! -e "$E2E_WORK/not-this-one.txt" ] || fail "the report also went to PRN"

# Settings changed with kwanto-printer take effect at the next print command:
# no margin, double line ends, a page break every 5 report lines.
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --left 0 --line-end crlflf --page-length 12 \
    --init '\e@' >/dev/null
print_confirmed
wait_for "Maak een keuze"
report=$(od -An -c "$E2E_WORK/LIJST.TXT" | tr -d ' \n')
[[ $report == '033@\r\n\nSCHOOL:'* ]] ||
    fail "the report does not start with the initialisation text and CR LF LF: ${report:0:40}"
marks=$(grep -c '^\*' "$E2E_WORK/LIJST.TXT" || true)
[ "$marks" = 4 ] || fail "$marks page-break marks, not 4"
# Every CR is followed by two LF.
singles=$(LC_ALL=C tr '\r\n' '\001\002' <"$E2E_WORK/LIJST.TXT" | grep -ac $'\001\002[^\002]' || true)
[ "$singles" = 0 ] || fail "a line end without its second LF"

# Cancelling prints nothing.
rm "$E2E_WORK/LIJST.TXT"
send_keys 4
wait_for "Is dat accoord ?"
send_keys n
wait_for "Maak een keuze"
[ ! -e "$E2E_WORK/LIJST.TXT" ] || fail "a cancelled report was written"
leave_program
