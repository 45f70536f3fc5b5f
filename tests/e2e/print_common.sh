# Shared by the printing terminal tests (sourced after harness.sh): the class
# of the worked report example and its expected report; the way from the
# banner to the main menu (open_list) and today_text come from list_steps.sh.

source "$E2E_DIR/list_steps.sh"

PRINTER_TOOL="$(dirname "$KWANTO_BIN")/kwanto-printer"

# The class of the example as its list file KLWI4A_.SDF in the working folder.
write_example_class() {
    printf '%s\r\n' \
        'SCHOOL:Lyceum Noord' 'CURSUS:2023-2024' 'DOCENT:BER' 'VAK:WI' 'KLAS:4A_' \
        'WERK:,,,Proefwerk H1,Toets H2' 'WEGING:,,,2,1' 'DATUM:14/11/23,,,12/09/23,03/10/23' \
        '--------------------' '12,Leerling Aa,,75,60' 'x7,Leerling B,,55,0' \
        '--------------------' >"$E2E_WORK/KLWI4A_.SDF"
}

# The example's report with the default layout, today's date in it: each row
# with '·' for a blank, every line ending in CR LF, the last one a form feed.
expected_example_report() {
    local today row
    today=$(today_text)
    for row in \
        "·" \
        "·SCHOOL··:··Lyceum·Noord" \
        "·CURSUS··:··2023-2024" \
        "·DOCENT··:··BER" \
        "·KLAS····:··4A_" \
        "·VAK·····:··WI" \
        "·DATUM···:··$today" \
        "·===========================================" \
        "·WERKCODE:················A····B····GEM·AFR" \
        "·WEGING··:················2····1·····3" \
        "·DATUM···:···············1209·0310·" \
        "·===========================================" \
        "·12·Leerling·Aa···········75···60··7.00··7" \
        "·x7·Leerling·B············55·······xxx···x" \
        "·===========================================" \
        "·GEM·KLAS·:··············6.50·6.00" \
        "·==================================================" \
        "·Verklaring·Werkcodes·:" \
        "·Code:·Omschr:·············Datum:···Weging:" \
        "···A···Proefwerk·H1·········12/09/23·····2" \
        "···B···Toets·H2·············03/10/23·····1" \
        "·==================================================" \
        "·KWANTO·1.0··$today" \
        $'\f'; do
        printf '%s\r\n' "${row//·/ }"
    done
}

# Leaves the list and the program from the main menu. The exit status is the
# main flow's to test; here the closing screen is enough.
leave_program() {
    send_keys 5
    wait_for "Wilt U stoppen ?"
    send_keys j
    wait_for "EINDE KWANTO"
}

# Menu choice 4 with the printer settings confirmed.
print_confirmed() {
    send_keys 4
    wait_for "Is dat accoord ?"
    send_keys j
}

# _expect_print_screen FOOT ROW...: a screen of the print command with these
# rows (plain ASCII) from the top of the frame, blank rows below them, and the
# last row FOOT.
_expect_print_screen() {
    local foot=$1 i text
    shift
    local rows=("$@")
    text=$(for ((i = 0; i < 6; i++)); do printf '║%-37s║\n' "${rows[i]-}"; done)
    expect_screen <<SCREEN
╔═══════════════════════════KWANTO 1.0╗
$text
$foot
SCREEN
}

# The retry question of the printer check, with these messages above it.
expect_printer_messages() { # message...
    _expect_print_screen "╚══Druk op <┘ voor een nieuwe poging══╝" "PRINTERMELDING:" "$@"
}

# The question of choice 4 whether the printer settings are right, with these
# rows above it.
expect_print_question() { # row...
    _expect_print_screen "╚══════════════════Is dat accoord ? ══╝" "$@"
}

# Compares a written report with the expected bytes.
expect_report() { # file expected-file
    [ -f "$1" ] || fail "no report in $1"
    cmp -s "$1" "$2" || {
        diff <(od -c "$2") <(od -c "$1") >&2 || true
        fail "the report $1 is not as expected"
    }
}

# Settings that send the report to the DOS name NAME (port kind 2), written
# byte by byte as C:\SYSTEM\PERMDATA.DAT, also for names that kwanto-printer
# refuses to write.
write_settings() {
    local settings=$E2E_WORK/C/SYSTEM/PERMDATA.DAT
    mkdir -p "$(dirname "$settings")"
    /usr/bin/python3 -c '
import sys
b = bytearray(726)
name = sys.argv[2].encode()
b[508:508 + len(name)] = name
b[591], b[592], b[722], b[723], b[724], b[725] = 2, 66, 1, 2, 5, 1
open(sys.argv[1], "wb").write(b)' "$settings" "$1"
}
