# The line after the program's end in an 8-bit locale (nl_NL@euro,
# ISO-8859-15): the Dutch "Het overzicht als PDF is niet geïnstalleerd"
# comes out in that locale's set (ï as the byte EF), not as UTF-8 and not
# as '?'. The program's standard error goes to a file, to be read as bytes.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/print_common.sh"
command -v localedef >/dev/null || { echo "SKIP: no localedef (package locales)"; exit 77; }
mkdir -p "$E2E_TMP/locales"
localedef -i nl_NL -f ISO-8859-15 "$E2E_TMP/locales/nl_NL@euro" >/dev/null 2>&1 || true
[ -d "$E2E_TMP/locales/nl_NL@euro" ] || { echo "SKIP: localedef could not make nl_NL@euro"; exit 77; }

# The program and kwanto-list without its PDF part, in a folder of their
# own, and the program started with its standard error in a file.
build=$(dirname "$KWANTO_BIN")
mkdir "$E2E_TMP/bin"
for program in "$KWANTO_BIN" "$build/kwanto-list" "$build/kwanto-list-full"; do
    cp "$program" "$E2E_TMP/bin/"
done
cat >"$E2E_TMP/bin/kwanto-notes" <<SH
#!/bin/sh
exec "$E2E_TMP/bin/$(basename "$KWANTO_BIN")" "\$@" 2>"$E2E_WORK/notes.txt"
SH
chmod +x "$E2E_TMP/bin/kwanto-notes"
KWANTO_BIN=$E2E_TMP/bin/kwanto-notes

# glibc keeps what newlocale splits of LOCPATH (tests/i18n/lsan.supp).
cat "$E2E_SUPPRESSIONS" "$E2E_DIR/../i18n/lsan.supp" >"$E2E_TMP/lsan.supp"
E2E_SUPPRESSIONS=$E2E_TMP/lsan.supp

cp "$KWANTO_SOURCE_DIR/examples/KL_____.SDF" "$E2E_WORK/"
start_in_shell KWANTO_PRN="pdf:$E2E_WORK/rapport.pdf" LOCPATH="$E2E_TMP/locales" \
    LANG=nl_NL@euro LC_ALL= LC_MESSAGES= "KWANTO_LOCALEDIR=$KWANTO_LOCALEDIR"
open_list --
print_confirmed
wait_for "Printen mislukt, fout nr.  29"
send_keys Enter
wait_for "Maak een keuze"
send_keys 5
wait_for "Wilt U stoppen ?"
send_keys j
wait_for_output "EXIT=0"
want=$(printf 'Het overzicht als PDF is niet ge\xefnstalleerd: installeer het pakket kwanto-pdf.')
LC_ALL=C grep -q -F "$want" "$E2E_WORK/notes.txt" ||
    fail "no Dutch line in ISO-8859-15 after the end: $(od -c "$E2E_WORK/notes.txt" | head -5)"
