# Two teachers of one group share a class folder: each one's save, in the
# program and with kwanto-list, leaves the list and its .BAK readable and
# writable by the other. The folder is one of three kinds: its group without
# the setgid bit (the save keeps the list's group itself), with the setgid
# bit, and one whose group is given by a default ACL alone (a new list is
# made so that the ACL acts, whatever the umask). Real accounts and a real
# group are made for the test and removed after it, so it runs as root.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

command -v setfacl >/dev/null || { echo "skipped: setfacl (Debian package acl) is missing"; exit 77; }
source "$E2E_DIR/account_steps.sh"

# expect_shared USER WHEN: USER may read and write the list and its .BAK.
expect_shared() {
    local file
    for file in KLNE3B_.SDF KLNE3B_.BAK; do
        [ -e "$share/$file" ] || fail "$kind: no $file $2"
        as "$1" 077 sh -c 'test -r "$0" && test -w "$0"' "$file" ||
            fail "$kind: $1 cannot read and write $file $2: $(ls -l "$share/$file"; getfacl -p "$share/$file" 2>&1)"
    done
}

# run_program USER UMASK DIGIT [regrade]: USER opens the list in the
# program, gives Leerling Een the grade, leaves and stops.
run_program() {
    local user=$1 mask=$2 digit=$3
    start_as "$user" "$mask"
    open_ne3b
    change_and_leave "$digit" "${4:-}"
    wait_for "Wilt U stoppen ?"
    confirm_stop
    tr -d '\r' <"$share/KLNE3B_.SDF" | grep -q "^1,Leerling Een,,${digit}0," ||
        fail "$kind: $user's grade is not in the list"
}

for kind in plain setgid acl; do
    share=$E2E_TMP/share-$kind
    mkdir "$share"
    case $kind in
    plain)
        chgrp "$group" "$share"
        chmod 0770 "$share"
        mask=007
        ;;
    setgid)
        chgrp "$group" "$share"
        chmod 2770 "$share"
        mask=007
        ;;
    acl)
        # The folder is root's; the group reaches it and its new files by the
        # ACL alone, and the teachers' umask is the usual 022.
        chmod 0770 "$share"
        setfacl -m "g:$group:rwx" "$share"
        setfacl -d -m "u::rw,g::-,o::-,g:$group:rw" "$share"
        mask=022
        ;;
    esac

    # The first teacher brings the class's list; in the folder without setgid
    # she gives it the group herself, as doc/administration.md tells.
    as "$user1" "$mask" sh -c 'cat >KLNE3B_.SDF' <"$E2E_DIR/fixtures/KLNE3B_.SDF"
    [ "$kind" = plain ] && as "$user1" "$mask" chgrp "$group" KLNE3B_.SDF

    # The colleague adds a student with kwanto-list.
    as "$user2" "$mask" "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Noor de Vries" >/dev/null ||
        fail "$kind: $user2's kwanto-list add"
    expect_shared "$user1" "after $user2's kwanto-list add"
    if [ "$kind" != acl ]; then
        [ "$(stat -c %G "$share/KLNE3B_.SDF")" = "$group" ] ||
            fail "$kind: the list's group after $user2's add: $(stat -c %G "$share/KLNE3B_.SDF")"
        [ "$(stat -c %G "$share/KLNE3B_.BAK")" = "$group" ] ||
            fail "$kind: the .BAK's group after $user2's add: $(stat -c %G "$share/KLNE3B_.BAK")"
    fi

    # Each saves in the program; the other can still read and write it all.
    run_program "$user1" "$mask" 7
    expect_shared "$user2" "after $user1's save"
    run_program "$user2" "$mask" 8 regrade
    expect_shared "$user1" "after $user2's save"
    as "$user1" "$mask" "$KWANTO_LIST_BIN" add KLNE3B_.SDF "Sem Bakker" >/dev/null ||
        fail "$kind: $user1's kwanto-list add after $user2's save"
    expect_shared "$user2" "after $user1's kwanto-list add"
    tr -d '\r' <"$share/KLNE3B_.SDF" | grep -q "^1,Leerling Een,,80," ||
        fail "$kind: the last save's grade is not in the list"

    # A new list made in the folder: the folder decides who may write it
    # (setgid and ACL; without setgid its maker's group, as any new file).
    as "$user1" "$mask" "$KWANTO_LIST_BIN" new wi 4a >/dev/null ||
        fail "$kind: $user1's kwanto-list new"
    if [ "$kind" != plain ]; then
        as "$user2" 077 sh -c 'test -r KLWI4A_.SDF && test -w KLWI4A_.SDF' ||
            fail "$kind: $user2 cannot write the new list: $(ls -l "$share/KLWI4A_.SDF"; getfacl -p "$share/KLWI4A_.SDF" 2>&1)"
    fi
    # Nothing is left beside the lists: no hidden file, no holder note.
    left=$(cd "$share" && ls -A | grep -v -x -e KLNE3B_.SDF -e KLNE3B_.BAK -e KLWI4A_.SDF || true)
    [ -z "$left" ] || fail "$kind: left in the folder: $left"
done
