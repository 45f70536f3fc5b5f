# kwanto-list overview run by a teacher who may not read one of the class's
# lists (mode 000): that list is told and left out, the others are shown,
# and the command ends with exit status 1 after the overview.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/account_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"
chmod 755 "$E2E_WORK"

printf 'Leerlingnummer,Naam,Klas\n1021,Zoë Jansen,3B\n1022,Daan de Boer,3B\n' >roster.csv
for subject in ne wi; do "$K" new "$subject" 3b roster.csv >/dev/null 2>&1 || fail "new $subject"; done
printf 'Naam,Cijfer\nZoë Jansen,7.5\nDaan de Boer,5\n' >r.csv
"$K" import KLNE3B_.SDF r.csv --work Toets >/dev/null 2>&1 || fail "import into NE"
"$K" import KLWI3B_.SDF r.csv --work Toets >/dev/null 2>&1 || fail "import into WI"
chmod 644 KL*.SDF
chmod 000 KLWI3B_.SDF

status=0
as "$user1" 022 env LC_ALL=C COLUMNS=200 "$K" overview . >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 1 ] || fail "an unreadable list gave $status: $(cat "$E2E_TMP/err")"
grep -qF "kwanto-list: KLWI3B_.SDF: left out of the overview" "$E2E_TMP/err" ||
    fail "the unreadable list was not told: $(cat "$E2E_TMP/err")"
grep -qE '^\| 1021 +\| Zoe Jansen +\| +7\.50 \| +8 \| +0 \| +0 \| +7\.50 \|$' "$E2E_TMP/out" ||
    fail "the overview of the readable list: $(cat "$E2E_TMP/out")"
! grep -q Wiskunde "$E2E_TMP/out" || fail "the unreadable list is in the overview: $(cat "$E2E_TMP/out")"
exit 0
