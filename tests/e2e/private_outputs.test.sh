# Grades are no more open than where their list is: an export, a workbook
# and a PDF, written in the teacher's home (mode 0755) and beside the list,
# can be read by another account only where that account can read the list
# itself, through every folder on its path. The list's folder is the
# teacher's own open folder, a class folder of mode 2770, and a class folder
# whose group is given by a default ACL alone; the umask 022 and 077. Read
# as `nobody` and as a colleague of the class's group. Real accounts, so it
# runs as root.
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"
command -v setfacl >/dev/null || { echo "skipped: setfacl (Debian package acl) is missing"; exit 77; }
command -v runuser >/dev/null || { echo "skipped: runuser is missing"; exit 77; }
source "$E2E_DIR/account_steps.sh"
source "$E2E_DIR/colleague_steps.sh"

teacher=$user1 colleague=$user2
# reads USER FILE: USER can read FILE, by its path.
reads() { runuser -u "$1" -- cat "$2" >/dev/null 2>&1; }

for kind in plain setgid acl; do
    for mask in 022 077; do
        case=$kind-$mask
        dir=$E2E_TMP/class-$case
        home=$E2E_TMP/home-$case
        mkdir "$dir" "$home"
        chown "$teacher:$teacher" "$home"
        chmod 0755 "$home"
        case $kind in
        plain)
            chown "$teacher:$teacher" "$dir"
            chmod 0755 "$dir"
            ;;
        setgid)
            chgrp "$group" "$dir"
            chmod 2770 "$dir"
            ;;
        acl)
            chmod 0770 "$dir"
            setfacl -m "g:$group:rwx" "$dir"
            setfacl -d -m "u::rw,g::-,o::-,g:$group:rw" "$dir"
            ;;
        esac
        run_as "$teacher" "$mask" "$dir" sh -c 'cat >KLNE3B_.SDF' <"$E2E_DIR/fixtures/KLNE3B_.SDF"
        list=$dir/KLNE3B_.SDF
        outputs=()
        for where in "$home" "$dir"; do
            run_as "$teacher" "$mask" "$dir" "$KL" export -o "$where/klas.csv" KLNE3B_.SDF 2>/dev/null &&
                run_as "$teacher" "$mask" "$dir" "$KL" export -o "$where/klas.xlsx" KLNE3B_.SDF 2>/dev/null &&
                run_as "$teacher" "$mask" "$dir" "$KL" report -o "$where/klas.pdf" KLNE3B_.SDF 2>/dev/null ||
                fail "$case: the outputs in $where"
            outputs+=("$where/klas.csv" "$where/klas.xlsx" "$where/klas.pdf")
        done
        for reader in nobody "$colleague"; do
            for out in "${outputs[@]}"; do
                if reads "$reader" "$out" && ! reads "$reader" "$list"; then
                    fail "$case: $reader reads $out ($(stat -c %A "$out")) but not the list ($(stat -c %A "$list"), folder $(stat -c %A "$dir"))"
                fi
            done
        done
        # Where the list may be read, its outputs beside it may be too, and
        # in an open home by those who reach the list through open folders.
        if reads "$colleague" "$list"; then
            for out in "$dir/klas.csv" "$dir/klas.xlsx" "$dir/klas.pdf"; do
                reads "$colleague" "$out" ||
                    fail "$case: $colleague reads the list but not $out ($(stat -c %A "$out"))"
            done
        fi
        if reads nobody "$list"; then
            for out in "${outputs[@]}"; do
                reads nobody "$out" || fail "$case: nobody reads the list but not $out ($(stat -c %A "$out"))"
            done
        fi
    done
done
# The cases that hold a grade list back from others are there: in the 2770
# folder with the umask 022, the list is 0644 and yet nobody reads it.
[ "$(stat -c %a "$E2E_TMP/class-setgid-022/KLNE3B_.SDF")" = 644 ] || fail "the 2770 folder's list is not 0644"
reads "$colleague" "$E2E_TMP/class-setgid-022/KLNE3B_.SDF" || fail "the colleague cannot read the 2770 folder's list"
