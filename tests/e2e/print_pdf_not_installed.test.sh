# The printer setting pdf:FILE where kwanto-list has no PDF part (the package
# kwanto-pdf not installed): the print fails as a PDF that cannot be made
# ("Printen mislukt, fout nr.  29"), no PDF is written, and the line after
# the program's end names the package to install.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"

# The program and kwanto-list with its workbook part, but no kwanto-list-pdf,
# in a folder of their own.
build=$(dirname "$KWANTO_BIN")
mkdir "$E2E_TMP/bin"
for program in "$KWANTO_BIN" "$build/kwanto-list" "$build/kwanto-list-full"; do
    cp "$program" "$E2E_TMP/bin/"
done
KWANTO_BIN=$E2E_TMP/bin/$(basename "$KWANTO_BIN")

cp "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" "$E2E_WORK/"
start_in_shell KWANTO_PRN="pdf:$E2E_WORK/rapport.pdf"
open_list --
print_confirmed
wait_for "Printen mislukt, fout nr.  29"
send_keys Enter
wait_for "Maak een keuze"
[ ! -e "$E2E_WORK/rapport.pdf" ] || fail "a PDF was written without kwanto-list-pdf"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT=0"
tmx capture-pane -p -J -S -100 -t "$E2E_SESSION" |
    grep -q -F "The PDF report is not installed: install the package kwanto-pdf." ||
    fail "no line after the end naming the package kwanto-pdf: $(pane_history)"
