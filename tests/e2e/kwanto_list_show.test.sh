# kwanto-list show in a real terminal: the whole class as a table drawn with
# box-drawing characters, a grade below 5.5 marked with '*' and in red; in a
# terminal of 40 columns the table is cut into blocks of works, each with the
# names; in the C locale it is drawn in ASCII.
source "$E2E_DIR/harness.sh"
: "${KWANTO_LIST_BIN:?KWANTO_LIST_BIN must name kwanto-list}"

copy_fixture KLWI4A_.SDF
sed -i 's/^2,Bram Jansen,,60,0/2,Bram Jansen,,45,0/' "$E2E_WORK/KLWI4A_.SDF"

# show_in COLUMNS ROWS [NAME=value...]: kwanto-list show in a pane of that
# size; the command waits for a key until the pane has its size.
show_in() {
    local columns=$1 rows=$2 env
    shift 2
    mapfile -t env < <(_e2e_env "$@")
    _e2e_start env "${env[@]}" sh -c 'read go; "$0" show KLWI4A_.SDF; echo "EXIT=$?"' \
        "$KWANTO_LIST_BIN"
    resize_terminal "$columns" "$rows"
    wait_for_size "$columns" "$rows"
    send_keys Enter
    wait_for_output "EXIT=0"
}
pane() { tmx capture-pane -p -J -S -60 -t "$E2E_SESSION" | sed 's/[[:space:]]*$//'; }

show_in 80 30
got=$(pane | sed -n '/^WI 4A_/,/^B  /p')
expected='WI 4A_ · Lyceum Oost · 2023/24 · H. Leraar
┌────┬────────────────┬────────────┬────────────┬───────┬──────┬──────┐
│ Nr │ Naam           │          A │          B │  Gem. │ Afr. │ <5,5 │
│    │ Werk           │ Proefwerk… │ Overhorin… │       │      │      │
│    │ Weging         │          2 │          1 │       │      │      │
│    │ Datum          │      12/10 │       3/11 │       │      │      │
├────┼────────────────┼────────────┼────────────┼───────┼──────┼──────┤
│ 1  │ Anna de Vries  │        7.5 │        8.0 │  7.67 │    8 │    0 │
│ 2  │ Bram Jansen    │       4.5* │            │ 4.50* │   5* │    1 │
│ 3  │ Cees Bakker    │            │          ? │       │      │    0 │
├────┼────────────────┼────────────┼────────────┼───────┼──────┼──────┤
│    │ Klasgemiddelde │       6.00 │       8.00 │       │      │      │
│    │ Onder 5,5      │          1 │          0 │       │      │    1 │
└────┴────────────────┴────────────┴────────────┴───────┴──────┴──────┘
* onder 5,5
A  Proefwerk H1          weging   2  12/10/23
B  Overhoring 2          weging   1   3/11/23'
[ "$got" = "$expected" ] || fail "the table in 80 columns:
$got"
# The marked grades are red on the colour terminal, and only they.
coloured=$(tmx capture-pane -p -e -S -60 -t "$E2E_SESSION" | grep -o $'\e\[31m[^\e]*' | sed 's/^.\[31m//' | tr '\n' ' ')
[ "$coloured" = "4.5* 4.50* 5* " ] || fail "the red cells are: $coloured"

new_terminal
show_in 40 60 LANG=C LC_ALL=C
got=$(pane)
grep -qx '| Nr | Naam           |          A |' <<<"$got" || fail "no block of work A: $got"
grep -qx '| Nr | Naam           |          B |' <<<"$got" || fail "no block of work B: $got"
grep -qx '| 2  | Bram Jansen    |       4.5\* |' <<<"$got" || fail "Bram's grade in the block: $got"
! grep -q '│' <<<"$got" || fail "box-drawing characters in the C locale"

# NO_COLOR turns the colour off; the mark stays.
new_terminal
show_in 80 30 NO_COLOR=1
! tmx capture-pane -p -e -S -60 -t "$E2E_SESSION" | grep -q $'\e\[31m' || fail "red with NO_COLOR"
pane | grep -q '4.5\*' || fail "the mark is gone without colour"
