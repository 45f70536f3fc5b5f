# The layers of src/ and the arrows between them, checked on the includes.
#
# Every folder of src/ has a rank; an include may only point to a folder of a
# lower rank (arrows run down), and two more rules hold: the emulated PC
# (console/platform/) includes nothing outside itself but the host seam
# (host/), and the file layer (files/ and its sub-folders) includes nothing of
# console/ at all. Folders of one rank (files/save/ and files/devices/) may not
# include each other. A folder that is not in the table fails the test, so a
# new one gets its place on purpose. On top of that, neither the folders nor
# the files may include each other in a circle.
#
# Usage: bash tests/layering.test.sh [SRC_DIR]  (default: the repository's src/)
set -u

src=${1:-${KWANTO_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}/src}
cd "$src" || exit 1

rank_of() {
    case $1 in
    tools/*) echo 10 ;; # each companion command; above the program's layers
    app) echo 9 ;;
    printing) echo 8 ;;
    editing) echo 7 ;;
    console) echo 6 ;;
    gradelist) echo 5 ;;
    files/text) echo 4 ;;    # DOS files read and written as text or bytes
    files/save) echo 3 ;;    # the safe save, its steps, locks and the rescue
    files/devices) echo 3 ;; # PRN and AUX: devices, print commands, CUPS
    files) echo 2 ;;         # DOS names and errors, character sets, host calls
    console/platform) echo 1 ;;
    host) echo 0 ;;          # the seam to the real machine: the floor
    i18n) echo 0 ;;          # messages in the user's language (gettext)
    *) echo "" ;;
    esac
}

failures=0
fail() {
    echo "layering: $*" >&2
    failures=$((failures + 1))
}

file_edges=$(mktemp)
folder_edges=$(mktemp)
trap 'rm -f "$file_edges" "$folder_edges"' EXIT

while IFS= read -r file; do
    file=${file#./}
    from=$(dirname "$file")
    from_rank=$(rank_of "$from")
    if [ -z "$from_rank" ]; then
        fail "$file: the folder $from has no place in the layers (tests/layering.test.sh)"
        continue
    fi
    echo "$file $file" >>"$file_edges"
    while IFS= read -r target; do
        [ -f "$target" ] || continue # a system or test header
        to=$(dirname "$target")
        echo "$file $target" >>"$file_edges"
        [ "$from" = "$to" ] && continue
        echo "$from $to" >>"$folder_edges"
        to_rank=$(rank_of "$to")
        if [ "$from" = console/platform ] && [ "$to" != host ]; then
            fail "$file includes $target: the emulated PC includes nothing outside console/platform/ but the host seam host/"
        elif [ "${from%%/*}" = files ] && [ "${to%%/*}" = console ]; then
            fail "$file includes $target: the file layer includes nothing of console/; the host seam is host/"
        elif [ -z "$to_rank" ] || [ "$to_rank" -ge "$from_rank" ]; then
            fail "$file includes $target: $from may not include $to (arrows run down)"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sort)

# tsort fails on a loop and names its members.
if ! loop=$(tsort "$file_edges" 2>&1 >/dev/null); then
    fail "files include each other in a circle: $(echo "$loop" | tr '\n' ' ')"
fi
if [ -s "$folder_edges" ] && ! loop=$(sort -u "$folder_edges" | tsort 2>&1 >/dev/null); then
    fail "folders include each other in a circle: $(echo "$loop" | tr '\n' ' ')"
fi

if [ "$failures" -gt 0 ]; then
    echo "layering: $failures problem(s)" >&2
    exit 1
fi
echo "layering: the includes of $(find . -name '*.h' -o -name '*.cpp' | wc -l) files follow the layers"
