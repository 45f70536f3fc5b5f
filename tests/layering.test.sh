# The layers of src/ and the arrows between them, checked on the includes.
#
# Every folder of src/ has a rank; an include may only point to a folder of a
# lower rank (arrows run down), and a few more rules hold: the emulated PC
# (platform/) includes nothing outside itself but the host seam (host/); the
# file layer (files/ and its sub-folders) includes nothing of console/ or
# platform/; the two companion commands never include each other; and the PDF
# report (tools/list/report/) is reached only from the command files
# (tools/list/ and tools/list/commands/), which hand it off to its own
# executable. Folders of one
# rank may not include each other. A folder that is not in the table fails the
# test, so a new one gets its place on purpose. On top of that, neither the
# folders nor the files may include each other in a circle.
#
# Usage: bash tests/layering.test.sh [SRC_DIR]  (default: the repository's src/)
set -u

src=${1:-${KWANTO_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}/src}
cd "$src" || exit 1

rank_of() {
    case $1 in
    tools/list/commands) echo 18 ;; # kwanto-list's subcommands: a row and the work of each
    tools/list) echo 17 ;;        # kwanto-list: its command line, the table, the hand-off
    tools/list/import) echo 16 ;; # an edited export or a results file into the list
    tools/list/export) echo 16 ;; # the list out as CSV or a workbook
    tools/list/report) echo 16 ;; # the report as a PDF (cairo and pango)
    tools/list/overview) echo 15 ;; # a class's subjects side by side, drawn by report/
    tools/list/roster) echo 15 ;; # rosters and the students of new and add
    tools/list/class) echo 14 ;;  # the class as a table of texts and figures
    tools/list/tables) echo 13 ;; # tables read from CSV, text and workbooks
    tools/list/lists) echo 12 ;;  # list files by host path: access, check, outputs
    tools/list/text) echo 11 ;;   # messages, the terminal's text, character sets
    tools/printer) echo 10 ;;     # kwanto-printer
    app) echo 9 ;;
    printing) echo 8 ;;
    editing) echo 7 ;;
    console) echo 6 ;;
    gradelist) echo 5 ;;
    files/text) echo 4 ;;    # DOS files read and written as text or bytes
    files/save) echo 3 ;;    # the safe save, its steps, locks and the rescue
    files/devices) echo 3 ;; # PRN and AUX: devices, print commands, CUPS
    files) echo 2 ;;         # DOS names and errors, character sets, host calls
    platform) echo 1 ;;      # the emulated PC: BIOS and DOS on the video memory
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
        if [ "$from" = platform ] && [ "$to" != host ]; then
            fail "$file includes $target: the emulated PC includes nothing outside platform/ but the host seam host/"
        elif [ "${from%%/*}" = files ] && { [ "${to%%/*}" = console ] || [ "$to" = platform ]; }; then
            fail "$file includes $target: the file layer includes nothing of console/ or platform/; the host seam is host/"
        elif [ "${from%%/*}" = tools ] && [ "${to%%/*}" = tools ] &&
            [ "$(echo "$from" | cut -d/ -f2)" != "$(echo "$to" | cut -d/ -f2)" ]; then
            fail "$file includes $target: one companion command never includes another's files"
        elif [ "$to" = tools/list/report ] && [ "$from" != tools/list ] && [ "$from" != tools/list/commands ]; then
            fail "$file includes $target: the PDF report is reached only from the command files (tools/list/, tools/list/commands/)"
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
