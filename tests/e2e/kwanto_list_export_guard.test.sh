# kwanto-list export never writes over what the program keeps: the list
# itself, another list, a .BAK, the printer settings file, in another case,
# through a symbolic or a hard link, for each format; each is refused with
# exit status 1 and no byte of any file changes. An ordinary name gets the
# export, and no temporary file is left anywhere.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
K=$KWANTO_LIST_BIN
cd "$E2E_WORK"
export KWANTO_DRIVE_C=$E2E_WORK/C TMPDIR=$E2E_TMP/tmp
mkdir -p C/SYSTEM other "$TMPDIR"

cp "$E2E_DIR/fixtures/KLNE3B_.SDF" .
cp KLNE3B_.SDF KLNE3B_.BAK
cp KLNE3B_.SDF other/KLWI4A_.SDF
printf 'instellingen' >C/SYSTEM/PERMDATA.DAT
ln -s KLNE3B_.SDF link.csv
ln KLNE3B_.SDF hard.csv
ln -s C/SYSTEM/PERMDATA.DAT settings.csv
ln -s other/klwi4a_.sdf dangling.csv # a name the list does not have in that case
sums() { find . -type f ! -name '*.xlsx' ! -name 'ok.csv' -print0 | sort -z | xargs -0 md5sum; }
before=$(sums)

for out in KLNE3B_.SDF klne3b_.sdf KLNE3B_.BAK other/KLWI4A_.SDF C/SYSTEM/PERMDATA.DAT \
    c/system/permdata.dat link.csv hard.csv settings.csv dangling.csv KLNE9Z_.SDF; do
    for format in csv csv-nl xlsx; do
        status=0
        "$K" export KLNE3B_.SDF --format "$format" -o "$out" >"$E2E_TMP/out" 2>"$E2E_TMP/err" ||
            status=$?
        [ "$status" = 1 ] || fail "export -o $out ($format) gave $status: $(cat "$E2E_TMP/err")"
        grep -q "^kwanto-list: $E2E_WORK/$out: an export never goes over " "$E2E_TMP/err" ||
            fail "export -o $out ($format) said: $(cat "$E2E_TMP/err")"
    done
done
[ "$(sums)" = "$before" ] || fail "a refused export changed a file"

"$K" export KLNE3B_.SDF -o ok.csv 2>"$E2E_TMP/err" || fail "export to ok.csv: $(cat "$E2E_TMP/err")"
grep -q 'Leerling\|,' ok.csv || fail "ok.csv holds no export"
"$K" export KLNE3B_.SDF -o ok.xlsx 2>"$E2E_TMP/err" || fail "export to ok.xlsx: $(cat "$E2E_TMP/err")"
[ "$(head -c 2 ok.xlsx)" = PK ] || fail "ok.xlsx is no workbook"
[ -z "$(find . "$TMPDIR" -name '.*' ! -name . )" ] || fail "temporary files left: $(find . "$TMPDIR" -name '.*')"
[ "$(sums)" = "$before" ] || fail "an export changed another file"
