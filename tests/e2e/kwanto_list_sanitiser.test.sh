# What kwanto-list prints of a list reaches no terminal raw: a name with a C1
# control (U+009B, CSI to an 8-bit terminal) and a bidi override (U+202E), and
# a path with an escape, through show, check and the messages, in the C locale
# (ASCII: '?' and the nearest letters) and in UTF-8 (U+FFFD, the letters as
# they are); the list keeps its bytes.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"

name=$'Zo\xc3\xab\xc2\x9b31m\xe2\x80\xaeab'
printf '%s\r\n' SCHOOL:Lyceum CURSUS:24 DOCENT:X VAK:NE KLAS:3B_ 'WERK:,,,Toets' 'WEGING:,,,1' \
    'DATUM:14/11/24,,,01/02/24' -------------------- "1,$name,,75" "2,$name,,45" \
    -------------------- >KLNE3B_.SDF
cp KLNE3B_.SDF before.sdf

# run LOCALE COMMAND...: its standard output and error, together, in $E2E_TMP/out.
run() {
    local locale=$1
    shift
    LC_ALL=$locale "$K" "$@" >"$E2E_TMP/out" 2>&1 || true
}
# No escape, no C1 control and no bidi control in the output; in the C locale
# no byte beyond ASCII at all.
clean_output() { # LOCALE WHAT
    ! LC_ALL=C grep -q $'\e' "$E2E_TMP/out" || fail "$2 in $1 printed an escape: $(cat -v "$E2E_TMP/out")"
    ! LC_ALL=C grep -q $'\xc2\x9b\|\xe2\x80\xae' "$E2E_TMP/out" || fail "$2 in $1 printed a control"
    if [ "$1" = C ]; then
        ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$E2E_TMP/out" ||
            fail "$2 in the C locale printed bytes beyond ASCII: $(cat -v "$E2E_TMP/out")"
    fi
}

run C check KLNE3B_.SDF
clean_output C check
grep -qF 'two students named "Zoe?31m?ab"' "$E2E_TMP/out" || fail "check in C: $(cat "$E2E_TMP/out")"
run C.UTF-8 check KLNE3B_.SDF
clean_output C.UTF-8 check
grep -qF 'two students named "Zoë�31m�ab"' "$E2E_TMP/out" || fail "check in UTF-8: $(cat "$E2E_TMP/out")"

run C show KLNE3B_.SDF
clean_output C show
grep -qF '| 2  | Zoe?31m?ab     |  4.5* | 4.50* |   5* |    1 |' "$E2E_TMP/out" ||
    fail "show in C: $(cat "$E2E_TMP/out")"
run C.UTF-8 show KLNE3B_.SDF
clean_output C.UTF-8 show
grep -qF '│ 1  │ Zoë�31m�ab     │' "$E2E_TMP/out" || fail "show in UTF-8: $(cat "$E2E_TMP/out")"

run C show $'KL\xc3\xab\e[31m.SDF'
clean_output C "a message"
grep -qF 'kwanto-list: KLe?[31m.SDF: not a list file name' "$E2E_TMP/out" ||
    fail "the message in C: $(cat -v "$E2E_TMP/out")"
run C.UTF-8 show $'KL\e[31m.SDF'
clean_output C.UTF-8 "a message"

cmp -s KLNE3B_.SDF before.sdf || fail "the list was changed"
