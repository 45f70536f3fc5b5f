# The report never goes over a grade list, the previous version of one, or
# the printer settings: whether KWANTO_PRN names it as a path or the settings
# file names it as the output, the open fails with "Fout nr.   5" and nothing
# is written; kwanto-printer refuses such an output with the reason.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
source "$E2E_DIR/print_common.sh"

settings=$E2E_WORK/C/SYSTEM/PERMDATA.DAT

# The files that must stay as they are, and copies to compare them with.
prepare_files() {
    rm -rf "$E2E_WORK"/* "$E2E_TMP/before"
    mkdir -p "$E2E_WORK/C/SYSTEM" "$E2E_TMP/before"
    copy_fixture KLNE3B_.SDF
    copy_fixture KLWI4A_.SDF
    cp "$E2E_WORK/KLNE3B_.SDF" "$E2E_WORK/KLNE3B_.BAK"
    ln "$E2E_WORK/KLNE3B_.SDF" "$E2E_WORK/report.txt"
    ln -s KLWI4A_.SDF "$E2E_WORK/other.txt"
    cp -a "$E2E_WORK/." "$E2E_TMP/before/"
}

expect_nothing_written() { # what
    # The program's note of who holds the open list is no part of them.
    diff -r --no-dereference -x '.*.kwanto-holder' "$E2E_TMP/before" "$E2E_WORK" >&2 ||
        fail "the report to $1 changed the files"
}

# Choice 4 from the menu: the open is refused with error 5; a key leads back.
expect_refused() { # what
    print_confirmed
    wait_for "Fout nr.   5"
    send_keys Enter
    wait_for "Maak een keuze"
    expect_nothing_written "$1"
}

# KWANTO_PRN as a host path. The settings file sends the report to PRN.
for target in KLNE3B_.SDF klwi4a_.sdf KL_NEW_.sdf KLNE3B_.BAK klne3b_.bak report.txt other.txt \
    C/SYSTEM/PERMDATA.DAT; do
    prepare_files
    KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port parallel >/dev/null
    cp -a "$E2E_WORK/C/." "$E2E_TMP/before/C/"
    start_kwanto "KWANTO_PRN=$E2E_WORK/$target" KWANTO_PRN_STATUS=0x90
    open_ne3b
    expect_refused "KWANTO_PRN=$target"
    new_terminal
done

# The settings file's own output name, changed between print commands.
prepare_files
write_settings KLNE3B_.SDF
cp -a "$E2E_WORK/C/." "$E2E_TMP/before/C/"
start_kwanto KWANTO_PRN=/dev/null
open_ne3b
for name in 'KLNE3B_.SDF' 'klne3b_.sdf' 'KL_NEW_.SDF' 'klwi4a_.sdf' 'KLNE3B_.BAK' \
    'C:\SYSTEM\PERMDATA.DAT' 'c:/system/permdata.dat' '\SYSTEM\permdata.dat'; do
    write_settings "$name"
    cp -a "$E2E_WORK/C/." "$E2E_TMP/before/C/"
    expect_refused "the output $name"
done
# An ordinary name still gets the report.
write_settings LIJST.TXT
print_confirmed
wait_for "Maak een keuze"
[ -s "$E2E_WORK/LIJST.TXT" ] || fail "the report to LIJST.TXT was not written"
new_terminal

# kwanto-printer refuses such an output and leaves the settings as they were.
prepare_files
write_settings LIJST.TXT
cp "$settings" "$E2E_TMP/settings.before"
for name in 'kl_____.sdf' 'KLNE3B_.SDF' 'KLNE3B_.BAK' 'kl_____.bak' 'C:\SYSTEM\PERMDATA.DAT' \
    'c:/System/PermData.dat' '\SYSTEM\PERMDATA.DAT'; do
    status=0
    message=$(cd "$E2E_WORK" && KWANTO_DRIVE_C="$E2E_WORK/C" "$PRINTER_TOOL" --port file \
        --device "$name" 2>&1 >/dev/null) || status=$?
    [ "$status" = 2 ] || fail "kwanto-printer --device $name: exit status $status, not 2"
    case $name in
    *[Ss][Dd][Ff]) reason="a grade list" ;;
    *[Bb][Aa][Kk]) reason="the previous version of a grade list" ;;
    *) reason="the printer settings file" ;;
    esac
    [[ $message == "kwanto-printer: --device "*"$reason"* ]] ||
        fail "kwanto-printer --device $name says: $message"
    cmp -s "$settings" "$E2E_TMP/settings.before" ||
        fail "kwanto-printer --device $name changed the settings"
done
