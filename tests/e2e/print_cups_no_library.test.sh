# Without libcups.so.2 (hidden here by a private mount namespace) there is no
# CUPS printer: the printer check says so, and a print that skips the check
# fails; the rest of the program works as before.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
source "$E2E_DIR/cups_steps.sh"

cups_add_capture_queue KOPIE
lpadmin -d KOPIE
# awk reads to the end: leaving early would break ldconfig's pipe.
lib=$(ldconfig -p | awk '/libcups\.so\.2 / && !found { print $NF; found = 1 }')
[ -n "$lib" ] || fail "libcups.so.2 is not installed"
cat >"$E2E_TMP/kwanto-without-libcups" <<WRAPPER
#!/bin/sh
exec unshare -m --propagation private sh -c 'mount --bind /dev/null "\$1" && exec "\$2"' sh \
    "$(readlink -f "$lib")" "$KWANTO_BIN"
WRAPPER
chmod +x "$E2E_TMP/kwanto-without-libcups"

write_example_class
KWANTO_BIN=$E2E_TMP/kwanto-without-libcups start_printing_kwanto
open_list w i -- 4 a
print_confirmed
expect_printer_messages "Geen papier/Geen printer"
send_keys Escape
wait_for "Maak een keuze"

mkdir -p "$E2E_WORK/C/SYSTEM"
KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file --device LPT1 >/dev/null
print_confirmed
wait_for "Printen mislukt, fout nr.  21"
send_keys Enter
wait_for "Maak een keuze"
[ "$(job_count)" -eq 0 ] || fail "a job reached the scheduler without libcups"
leave_program
