#!/usr/bin/env bash
# make bench: measures the Release build in BUILD and prints one table of
# figures, each beside its target. Exits non-zero only when a figure could not
# be measured; a figure that misses its target is marked in the table.
#
#   bench/run_bench.sh BUILD
#
# Figures come from three tools: kwanto_bench (Google Benchmark for the list
# work, whole sessions through the scripted host in-process, the cells a key
# step changes), pty_probe (the real program in a 40x8 pseudo-terminal) and,
# when installed, valgrind's callgrind (instructions, which do not drift with
# the load of the machine).
set -u

BUILD=$(cd "${1:-build-bench}" && pwd) || exit 1
BIN=$BUILD/bench
KWANTO=$BUILD/kwanto
DIR=$BUILD/bench-scratch
RAW=$BUILD/bench-figures.txt
export KWANTO_BENCH_DIR=$DIR KWANTO_DRIVE_C=$DIR/C
unset KWANTO_PRN KWANTO_AUX KWANTO_PRN_STATUS

fail() {
    echo "make bench: could not measure: $*" >&2
    exit 1
}
for tool in "$KWANTO" "$BIN/kwanto_bench" "$BIN/pty_probe" "$BIN/spawn_time" "$BIN/redraw_floor" \
    "$BIN/empty_floor" "$BIN/workbook_library_floor"; do
    [ -x "$tool" ] || fail "$tool is missing"
done
: >"$RAW"

# The key steps of the terminal figures, the same keys for the real program
# and for the in-process count of changed cells: the list choice of the class
# whose first cell is empty, the main menu, menu choice 3 to the picker, the
# first work, one digit typed and Enter to the next student. Each step is typed
# one key at a time (~), as a person types.
STEPS=('banner~\r' 'subject~WI\r' 'class~4B\r' 'summary~\r' 'picker~3' 'entry~\r'
       'digit~8' 'next~\r')

echo "make bench: preparing the lists in $DIR" >&2
"$BIN/kwanto_bench" prepare "$DIR" >/dev/null || fail "the benchmark lists could not be written"

# ---- The terminal: start-up, bytes per key step, a whole typed session --------
# The resident memory of one run varies by some 100 KB: the kernel maps code
# and tables in blocks of 64 KB around each page that is used, and where the
# blocks fall depends on the random address each library and the program are
# loaded at. The memory figures are medians, of 21 starts and of 3 sessions.
echo "make bench: start-up in a 40x8 pseudo-terminal" >&2
for _ in $(seq 21); do
    "$BIN/pty_probe" "$KWANTO" "$DIR" | sed -n 's/^\(first_frame_ms\|first_frame_bytes\|rss_banner_kb\) /start \1 /p' >>"$RAW" ||
        fail "pty_probe could not start kwanto"
done
echo "make bench: bytes of each key step" >&2
"$BIN/pty_probe" "$KWANTO" "$DIR" "${STEPS[@]}" | sed -n 's/^step /pty /p' >>"$RAW" ||
    fail "pty_probe could not run the key steps"
"$BIN/kwanto_bench" cells "${STEPS[@]}" >>"$RAW" || fail "the changed cells could not be counted"

# Each session of the real program is followed by the same keys typed into
# the floor program (one cell redrawn per key); the CPU per key of both is
# the median of the three.
echo "make bench: whole sessions typed into the real program and the floor program (some seconds)" >&2
for round in 1 2 3; do
    "$BIN/kwanto_bench" prepare "$DIR" >/dev/null || fail "the benchmark lists could not be written"
    "$BIN/pty_probe" --until-exit "$KWANTO" "$DIR" "session~@$DIR/session.keys" >"$DIR/session.txt" ||
        fail "pty_probe could not run the session"
    grep -q '^exited 0' "$DIR/session.txt" || fail "the session in the terminal did not end at the closing screen"
    if [ "$round" = 1 ]; then
        sed -e 's/^step session /terminal_session /' -e 's/^/term /' "$DIR/session.txt" >>"$RAW"
    else
        sed -n 's/^rss_end_kb /term rss_end_kb /p' "$DIR/session.txt" >>"$RAW"
    fi
    sed -n 's/^step session /termcpu kwanto /p' "$DIR/session.txt" >>"$RAW"
    "$BIN/pty_probe" "$BIN/redraw_floor" "$DIR" "session~@$DIR/session.keys" |
        sed -n 's/^step session /termcpu floor /p' >>"$RAW" || fail "pty_probe could not run the floor program"
done

# ---- In-process: whole sessions, instructions, list work ---------------------
echo "make bench: whole sessions through the scripted host" >&2
"$BIN/kwanto_bench" session 7 >>"$RAW" || fail "the in-process session did not run through"
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
    echo "make bench: one session under callgrind" >&2
    out=$DIR/callgrind.out
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$BIN/kwanto_bench" callgrind >>"$RAW" 2>"$DIR/callgrind.log" ||
        fail "the session under callgrind (see $DIR/callgrind.log)"
    total=$(sed -n 's/^summary: //p' "$out")
    # The scripted host turns every shown screen into text for the tests;
    # that is its cost, not the program's.
    host=$(callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
        awk '/hostWaitKey\(/ { gsub(",", "", $1); print $1; exit }')
    echo "callgrind total ${total:-0} host ${host:-0}" >>"$RAW"

    # The real program under callgrind in the pseudo-terminal: a start that
    # ends at once (a list that does not exist, any key) and the whole
    # session; the difference is what the keys cost, curses included.
    echo "make bench: the session in the terminal under callgrind (some seconds)" >&2
    "$BIN/kwanto_bench" prepare "$DIR" >/dev/null || fail "the benchmark lists could not be written"
    printf '#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file="$KWANTO_CG_OUT" "%s"\n' \
        "$KWANTO" >"$DIR/kwanto-callgrind"
    chmod +x "$DIR/kwanto-callgrind"
    KWANTO_CG_OUT=$DIR/term-quit.cg "$BIN/pty_probe" --until-exit "$DIR/kwanto-callgrind" "$DIR" 'quit~\r\r\rx' \
        >"$DIR/term-quit.txt" || fail "kwanto under callgrind in the terminal"
    KWANTO_CG_OUT=$DIR/term-session.cg "$BIN/pty_probe" --until-exit "$DIR/kwanto-callgrind" "$DIR" \
        "session~@$DIR/session.keys" >"$DIR/term-session.txt" ||
        fail "the session under callgrind in the terminal"
    quit=$(sed -n 's/^summary: //p' "$DIR/term-quit.cg")
    session=$(sed -n 's/^summary: //p' "$DIR/term-session.cg")
    [ -n "$quit" ] && [ -n "$session" ] || fail "callgrind left no counts for the terminal runs"
    echo "callgrind terminal $quit $session" >>"$RAW"
else
    echo "callgrind none" >>"$RAW"
fi
# ---- kwanto-list: export of the largest list, check of hostile files --------
# Each figure is the wall time of one whole run of the command, start-up
# included, the median of 7; for the check also its cost per MB (the time of a
# check of a one-line list taken off), which must not grow with the size.
LIST_TOOL=$BUILD/kwanto-list
[ -x "$LIST_TOOL" ] || fail "$LIST_TOOL is missing"
echo "make bench: kwanto-list export and check" >&2
run_ms() { # command...: the median wall time of 7 runs in ms
    local i t0 t1 times=()
    for i in 1 2 3 4 5 6 7; do
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1 || [ $? -le 1 ] || return 1
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 4p | awk '{ printf "%.2f", $1 / 1000 }'
}
for format in csv csv-nl xlsx; do
    ext=${format%-nl}
    ms=$(run_ms "$LIST_TOOL" export "$DIR/KLWI4A_.SDF" --format "$format" -o "$DIR/export-$format.$ext") ||
        fail "kwanto-list export --format $format"
    echo "listtool export_$format $ms" >>"$RAW"
done
# A hostile list: a work line of columns for half its size, then one student
# whose name field takes the other half, and no closing separator.
hostile() { # bytes file
    local half=$(($1 / 2))
    { printf 'SCHOOL:Oost\r\nWERK:,,'
      head -c $((half / 2)) /dev/zero | tr '\0' ',' | sed 's/,/,T/g'
      printf '\r\n--------------------\r\n1,'
      head -c "$half" /dev/zero | tr '\0' 'a'
      printf ',,7\r\n'; } >"$2"
}
printf 'SCHOOL:Oost\r\n---\r\n1,Jan,\r\n---\r\n' >"$DIR/tiny.sdf"
base=$(run_ms "$LIST_TOOL" check "$DIR/tiny.sdf") || fail "kwanto-list check of a tiny list"
echo "listtool check_base $base" >>"$RAW"
for bytes in 1000000 10000000; do
    hostile "$bytes" "$DIR/hostile.sdf"
    ms=$(run_ms "$LIST_TOOL" check "$DIR/hostile.sdf") || fail "kwanto-list check of $bytes bytes"
    echo "listtool check_$bytes $ms" >>"$RAW"
done
rm -f "$DIR/hostile.sdf"

echo "make bench: list work with Google Benchmark" >&2
"$BIN/kwanto_bench" list --benchmark_min_time=0.2 2>"$DIR/gbench.log" >>"$RAW" ||
    fail "a list benchmark failed (see $DIR/gbench.log)"
# The load and the saves beside their floors, in rounds of their own process
# each: the figures are the medians of the rounds.
echo "make bench: load and save beside their floors (5 rounds)" >&2
for round in 1 2 3 4 5; do
    "$BIN/kwanto_bench" list --benchmark_filter='BM_(Floor|LoadLargestList$|LoadLargestListWithoutNote$|SaveLargestList$|SaveLargestListInMemory$|ReadBack)' \
        --benchmark_min_time=0.1 2>>"$DIR/gbench.log" | sed 's/^gbench /floorrun /' >>"$RAW" ||
        fail "a list benchmark failed (see $DIR/gbench.log)"
done

# ---- kwanto-list's start, and new refusing a large roster ----------------------
# Whole runs side by side with spawn_time: the command's --help against
# ls --help (a small tool of the system), 21 rounds.
echo "make bench: kwanto-list's start beside ls --help" >&2
LS=$(command -v ls)
# The start of a workbook command, through kwanto-list as a teacher runs it:
# the hand-off to kwanto-list-full and its start, to the first read of the
# list (one that is not there, so the figure is the start alone). The import
# is handed off for its workbook, which must be one.
rm -f "$DIR/missing.sdf"
"$LIST_TOOL" export "$DIR/tiny.sdf" --format xlsx -o "$DIR/tiny.xlsx" || fail "kwanto-list export of a tiny list"
"$BIN/spawn_time" 21 ls "$LS" --help :: help "$LIST_TOOL" --help :: \
    check "$LIST_TOOL" check "$DIR/tiny.sdf" :: show "$LIST_TOOL" show "$DIR/KLWI4A_.SDF" :: \
    csv "$LIST_TOOL" export "$DIR/KLWI4A_.SDF" --format csv -o "$DIR/start.csv" :: \
    csvout "$LIST_TOOL" export "$DIR/KLWI4A_.SDF" --format csv :: \
    xlsxstart "$LIST_TOOL" export "$DIR/missing.sdf" --format xlsx -o "$DIR/start.xlsx" :: \
    importstart "$LIST_TOOL" import "$DIR/missing.sdf" "$DIR/tiny.xlsx" :: \
    emptyfloor "$BIN/empty_floor" :: workbookfloor "$BIN/workbook_library_floor" >>"$RAW" ||
    fail "spawn_time could not run kwanto-list"
# new refuses a roster of 10 000 students (a class has 40 at most); its floor
# is the same refusal of a roster of 41, where the 41st is the first too many.
roster() { # rows file
    local i
    for ((i = 1; i <= $1; i++)); do echo "Leerling $i"; done >"$2"
}
roster 10000 "$DIR/roster-10000.txt"
roster 41 "$DIR/roster-41.txt"
(cd "$DIR" && "$BIN/spawn_time" 21 r41 "$LIST_TOOL" new wi 9z "$DIR/roster-41.txt" :: \
    r10000 "$LIST_TOOL" new wi 9z "$DIR/roster-10000.txt") >>"$RAW" ||
    fail "spawn_time could not run kwanto-list new"
[ ! -e "$DIR/KLWI9Z_.SDF" ] || fail "kwanto-list new took a roster of more than 40 students"

# ---- Rosters, checks and the PDF at the speed of reading ----------------------
# new from a school's whole roster of 200 000 rows (4 MB, a header row, the
# name and the class; 5 000 classes of 40 in turn), which takes the 40 of one
# class, beside wc -l of the same file; its peak memory beside the file's
# size. The list it writes is removed before each run (spawn_time --remove).
echo "make bench: kwanto-list new from a roster of 200 000 rows beside wc -l" >&2
awk 'BEGIN {
    split("Johannes Annelies Daantje Sarah Noah Emmalie Liam Julia Maximiliaan Femke", f, " ")
    split("Bos Jongbloed Vries Dijkstra Bakker Visser Smit Meer Bergsma Mulder", s, " ")
    split("de van ter", p, " ")
    print "Naam,Klas"
    for (i = 1; i <= 200000; i++)
        printf "%s %s%s,%d\n", f[int(i / 7) % 10 + 1], (i % 3 == 0 ? p[int(i / 3) % 3 + 1] " " : ""),
            s[i % 10 + 1], i % 5000
}' >"$DIR/roster-200000.csv"
echo "roster bytes $(wc -c <"$DIR/roster-200000.csv")" >>"$RAW"
(cd "$DIR" && "$BIN/spawn_time" 21 wc "$(command -v wc)" -l "$DIR/roster-200000.csv" :: \
    new200000 --remove "$DIR/KLWI17_.SDF" "$LIST_TOOL" new wi 17 "$DIR/roster-200000.csv") >>"$RAW" ||
    fail "spawn_time could not run kwanto-list new of the large roster"
[ -e "$DIR/KLWI17_.SDF" ] || fail "kwanto-list new did not take the 40 students of class 17"
rm -f "$DIR/KLWI17_.SDF"

# check of a hostile 10 MB list beside the program's own load of it, each a
# process of its own (kwanto_bench load: the list read by the program's
# reader, and no more).
echo "make bench: kwanto-list check of a hostile 10 MB list beside the program's load" >&2
hostile 10000000 "$DIR/HOSTILE.SDF"
"$BIN/spawn_time" 21 load "$BIN/kwanto_bench" load "$DIR" HOSTILE.SDF :: \
    check10 "$LIST_TOOL" check "$DIR/HOSTILE.SDF" >>"$RAW" ||
    fail "spawn_time could not run kwanto-list check of the hostile list"
rm -f "$DIR/HOSTILE.SDF"

# A small workbook that unpacks to as much as a sheet may (a "zip bomb"): the
# peak memory of new while it reads and refuses it, beside that of new
# refusing a workbook of 41 rows (one too many).
if command -v python3 >/dev/null; then
    echo "make bench: kwanto-list new refusing an xlsx bomb" >&2
    python3 - "$DIR" <<'PY' || fail "the workbooks for the xlsx bomb could not be written"
import sys, zipfile
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Blad1" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
}
def sheet(rows):
    head = '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
    body = "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>Leerling %d</t></is></c></row>' % (i, i, i)
                   for i in range(1, rows + 1))
    return head + body + "</sheetData></worksheet>"
def write(name, text):
    with zipfile.ZipFile(sys.argv[1] + "/" + name, "w", zipfile.ZIP_DEFLATED) as z:
        for part, part_text in parts.items():
            z.writestr(part, part_text)
        z.writestr("xl/worksheets/sheet1.xml", text)
write("roster-41.xlsx", sheet(41))
# The bomb: rows of one number each, as many as the 32 MB a sheet may unpack
# to hold (some 160 KB packed): every row is read and held.
row = "<row><c><v>1</v></c></row>"
head = '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
write("bomb.xlsx", head + row * ((31 << 20) // len(row)) + "</sheetData></worksheet>")
PY
    (cd "$DIR" && "$BIN/spawn_time" 5 xlsx41 "$LIST_TOOL" new wi 9z "$DIR/roster-41.xlsx" :: \
        bomb "$LIST_TOOL" new wi 9z "$DIR/bomb.xlsx") >>"$RAW" ||
        fail "spawn_time could not run kwanto-list new of the workbooks"
    [ ! -e "$DIR/KLWI9Z_.SDF" ] || fail "kwanto-list new took a workbook of more than 40 students"
    rm -f "$DIR/bomb.xlsx"
else
    echo "bomb none python3 is not installed" >>"$RAW"
fi

# The report of the largest list (40 students, 30 works) as a PDF, in
# instructions under callgrind, beside the start of the same command.
if command -v valgrind >/dev/null; then
    echo "make bench: the PDF report of the largest list under callgrind" >&2
    FULL_TOOL=$BUILD/kwanto-list-full
    "$FULL_TOOL" report "$DIR/KLWI4A_.SDF" -o "$DIR/report.pdf" >/dev/null 2>&1 ||
        fail "kwanto-list-full report of the largest list"
    for what in start pdf; do
        if [ "$what" = start ]; then set -- "$FULL_TOOL" --help; else
            set -- "$FULL_TOOL" report "$DIR/KLWI4A_.SDF" -o "$DIR/report.pdf"; fi
        valgrind --tool=callgrind --callgrind-out-file="$DIR/$what.cg" "$@" >/dev/null 2>"$DIR/$what.cg.log" ||
            fail "kwanto-list-full under callgrind (see $DIR/$what.cg.log)"
        echo "pdfcg $what $(sed -n 's/^summary: //p' "$DIR/$what.cg")" >>"$RAW"
    done
fi

# ---- kwanto-list overview of 30 classes x 15 subjects --------------------------
# 450 lists of 30 students with 6 graded works each, in one folder, as a
# school's share holds them; the overview of all of them (to standard output,
# a table per class) beside cat of the same files, 11 rounds side by side.
echo "make bench: kwanto-list overview of 450 lists beside cat of them" >&2
OVERVIEW=$DIR/overview
rm -rf "$OVERVIEW" && mkdir -p "$OVERVIEW"
subjects=(NE EN WI DU FA GS AK BI NA SK EC LO KU MU IN)
letters=(A B C D E F G H I J)
for ((k = 1; k <= 30; k++)); do
    klas="$(((k - 1) / 10 + 1))${letters[(k - 1) % 10]}_"
    for s in "${subjects[@]}"; do
        {
            printf 'SCHOOL:Lyceum Oost\r\nCURSUS:2026-2027\r\nDOCENT:BER\r\nVAK:%s\r\nKLAS:%s\r\n' "$s" "$klas"
            printf 'WERK:,,,T1,T2,T3,T4,T5,T6\r\nWEGING:,,,1,2,1,2,1,3\r\nDATUM:,,,,,,,,\r\n--------------------\r\n'
            for ((n = 1; n <= 30; n++)); do
                printf '%d,Leerling %d %s,,%d,%d,%d,%d,%d,%d\r\n' $((k * 100 + n)) "$n" "$klas" \
                    $((40 + (n * 7 + k) % 60)) $((45 + (n * 3) % 55)) $((50 + n % 50)) \
                    $((35 + (n * 11) % 65)) $((60 + (n + k) % 40)) $((40 + (n * 13) % 60))
            done
            printf -- '--------------------\r\n'
        } >"$OVERVIEW/KL$s$klas.SDF"
    done
done
[ "$(ls "$OVERVIEW" | wc -l)" = 450 ] || fail "the 450 lists of the overview were not written"
CAT=$(command -v cat)
"$BIN/spawn_time" 11 ovcat "$CAT" "$OVERVIEW"/KL*.SDF :: \
    overview "$LIST_TOOL" overview "$OVERVIEW" >>"$RAW" ||
    fail "spawn_time could not run kwanto-list overview"
grep -qE '^spawn overview .* status 0( |$)' "$RAW" || fail "kwanto-list overview of the 450 lists did not end with 0"

# ---- The first print through CUPS, and the memory after it -----------------------
# A private scheduler (tests/printing/cups_server.sh) with a queue that keeps
# each job's bytes; the program prints the largest list's report to it (its
# first print: libcups is loaded then), and lp sends the same bytes. Five
# rounds, side by side. Skipped with the reason where no scheduler can run.
# The print is timed from its key to the last byte of the main menu drawn
# after it (the program is then ready for the next key), as lp is timed from
# its start to its end; the probe waits for the menu however long the
# print leaves the terminal quiet, so a slow print is never cut short.
echo "make bench: the first print through CUPS beside lp" >&2
CUPS_SCRIPT=$(dirname "$0")/../tests/printing/cups_server.sh
CUPS_BENCH=$BUILD/bench-cups
rm -rf "$CUPS_BENCH" && mkdir -p "$CUPS_BENCH"
cups_status=0
bash "$CUPS_SCRIPT" start "$CUPS_BENCH/cups" $$ 2>"$CUPS_BENCH/why.txt" || cups_status=$?
if [ "$cups_status" -eq 0 ] && bash "$CUPS_SCRIPT" capture "$CUPS_BENCH/cups" KOPIE 2>>"$CUPS_BENCH/why.txt"; then
    export CUPS_SERVER=$CUPS_BENCH/cups/cups.sock
    mkdir -p "$CUPS_BENCH/list/C"
    cp "$DIR/KLWI4A_.SDF" "$CUPS_BENCH/list/"
    # The report's bytes for lp: the program's report of the same list.
    "$BIN/kwanto_bench" prepare "$DIR" >/dev/null || fail "the benchmark lists could not be written"
    for round in 1 2 3 4 5; do
        KWANTO_DRIVE_C=$CUPS_BENCH/list/C KWANTO_PRN=cups:KOPIE HOME=$CUPS_BENCH \
            "$BIN/pty_probe" --until 'Maak een keuze' "$KWANTO" "$CUPS_BENCH/list" 'banner~\r' 'subject~WI\r' 'class~4A\r' \
            'summary~\r' 'ask~4' 'print~J' >"$CUPS_BENCH/probe.txt" || fail "pty_probe could not print through CUPS"
        sed -n 's/^step \(summary\|print\) /cups \1 /p' "$CUPS_BENCH/probe.txt" >>"$RAW"
        # The queue keeps the job's bytes: the report as the program sent it.
        for _ in $(seq 100); do
            [ -s "$CUPS_BENCH/report.txt" ] && break
            [ -s "$CUPS_BENCH/cups/capture-KOPIE" ] && cp "$CUPS_BENCH/cups/capture-KOPIE" "$CUPS_BENCH/report.txt"
            sleep 0.05
        done
        if [ -s "$CUPS_BENCH/report.txt" ]; then
            HOME=$CUPS_BENCH "$BIN/spawn_time" 1 lp "$(command -v lp)" -d KOPIE "$CUPS_BENCH/report.txt" |
                sed 's/^spawn /cupsfloor /' >>"$RAW"
        fi
    done
    grep -q '^cupsfloor' "$RAW" || echo "cups none the report never reached the queue" >>"$RAW"
    unset CUPS_SERVER
    bash "$CUPS_SCRIPT" stop "$CUPS_BENCH/cups" 2>/dev/null
else
    echo "cups none $(head -1 "$CUPS_BENCH/why.txt")" >>"$RAW"
fi

# ---- The table ------------------------------------------------------------------
awk -v listBytes="$(stat -c %s "$DIR/KLWI4A_.SDF")" '
function median(arr, n,    i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && arr[j - 1] > arr[j]; j--) { t = arr[j]; arr[j] = arr[j - 1]; arr[j - 1] = t }
    return n % 2 ? arr[(n + 1) / 2] : (arr[n / 2] + arr[n / 2 + 1]) / 2
}
function row(name, value, target, verdict) {
    printf "%-46s %-22s %-22s %s\n", name, value, target, verdict
}
function section(title) { printf "\n%s\n", title }
function check(ok) { return ok ? "ok" : "MISSED" }
function field(line, key,    n, i, w) {
    n = split(line, w, " ")
    for (i = 1; i < n; i++) if (w[i] == key) return w[i + 1]
    return ""
}
$1 == "start" && $2 == "first_frame_ms" { ff[++nff] = $3 }
$1 == "start" && $2 == "rss_banner_kb" { rb[++nrb] = $3 }
$1 == "start" && $2 == "first_frame_bytes" { ffb = $3 }
$1 == "pty" { ptyBytes[$2] = field($0, "bytes") }
$1 == "cells" { cells[$2] = field($0, "changed"); moved[$2] = field($0, "cursor_moved") }
$1 == "term" && $2 == "terminal_session" {
    termBytes = field($0, "bytes"); termKeys = field($0, "keys"); termCpu = field($0, "cpu_ms")
}
$1 == "term" && $2 == "rss_end_kb" { re[++nre] = $3 }
$1 == "term" && $2 == "run_user_ms" { termUser = $3; termSys = $5 }
$1 == "session" && $2 == "keys" { sessKeys = $3 }
$1 == "session" && $2 == "cpu_ns_per_key" { sessCpu = $3 }
$1 == "session" && $2 == "keys_per_s" { sessRate = $3 }
$1 == "callgrind" && $2 == "keys" { cgKeys = $3 }
$1 == "callgrind" && $2 == "total" { cgTotal = $3; cgHost = $5 }
$1 == "callgrind" && $2 == "none" { cgNone = 1 }
$1 == "callgrind" && $2 == "terminal" { cgTermQuit = $3; cgTermSession = $4 }
$1 == "gbench" { cpu[$2] = field($0, "cpu_ns"); real[$2] = field($0, "real_ns") }
$1 == "listtool" { tool[$2] = $3 }
$1 == "floorrun" { k = $2; n = ++fr[k]; frCpu[k, n] = field($0, "cpu_ns"); frReal[k, n] = field($0, "real_ns") }
$1 == "termcpu" { k = $2; n = ++tc[k]; tcCpu[k, n] = field($0, "cpu_ms") * 1e3 / field($0, "keys") }
$1 == "spawn" { spawnWall[$2] = field($0, "wall_us"); spawnStatus[$2] = field($0, "status"); spawnRss[$2] = field($0, "rss_kb") }
$1 == "roster" && $2 == "bytes" { rosterBytes = $3 }
$1 == "pdfcg" { pdfCg[$2] = $3 }
$1 == "bomb" && $2 == "none" { bombNone = $0; sub(/^bomb none /, "", bombNone) }
$1 == "cups" && $2 == "summary" { n = ++cs; cupsBefore[n] = field($0, "rss_kb") }
$1 == "cups" && $2 == "print" { n = ++cp; cupsPrint[n] = field($0, "last_ms"); cupsAfter[n] = field($0, "rss_kb") }
$1 == "cupsfloor" { n = ++cf; cupsFloor[n] = field($0, "wall_us") / 1000 }
$1 == "cups" && $2 == "none" { cupsNone = $0; sub(/^cups none /, "", cupsNone) }
function medianOf(table, key, count, what,    i, arr) {
    for (i = 1; i <= count; i++) arr[i] = table[key, i]
    return count > 0 ? median(arr, count) : 0
}
function floorRow(name, value, floorValue, unit, target, floorName,    ratio) {
    ratio = floorValue > 0 ? value / floorValue : 0
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", name, sprintf("%.1f %s", value, unit),
        sprintf("%.1f %s", floorValue, unit), sprintf("%.2fx", ratio), "<= " target "x",
        check(ratio > 0 && ratio <= target), floorName
}
function skipRow(name, why) { printf "%-40s skipped: %s\n", name, why }
END {
    printf "KWANTO benchmarks (Release build; in-process figures are CPU time, medians)\n"

    section("Close to the floor: each figure beside what the machine itself needs, measured in the same run")
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "figure", "KWANTO", "floor", "ratio", "target", "verdict", "the floor"
    floorRow("load of the largest list (CPU)", medianOf(frCpu, "BM_LoadLargestList", fr["BM_LoadLargestList"]) / 1000,
        medianOf(frCpu, "BM_FloorRead", fr["BM_FloorRead"]) / 1000, "us", 5, "open, read and close of the same bytes")
    if (fr["BM_LoadLargestListWithoutNote"] > 0) {
        noNote = medianOf(frCpu, "BM_LoadLargestListWithoutNote", fr["BM_LoadLargestListWithoutNote"]) / 1000
        readFloor = medianOf(frCpu, "BM_FloorRead", fr["BM_FloorRead"]) / 1000
        printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "  the same without the holder note",
            sprintf("%.1f us", noNote), sprintf("%.1f us", readFloor),
            sprintf("%.2fx", readFloor > 0 ? noNote / readFloor : 0), "", "",
            sprintf("the note (a lock on the list, beyond its bytes): %.1f us of the load",
                medianOf(frCpu, "BM_LoadLargestList", fr["BM_LoadLargestList"]) / 1000 - noNote)
    }
    floorRow("save on disk (wall)", medianOf(frReal, "BM_SaveLargestList", fr["BM_SaveLargestList"]) / 1000,
        medianOf(frReal, "BM_FloorSave", fr["BM_FloorSave"]) / 1000, "us", 1.3, "write + fsync + rename + fsync of the folder")
    if (fr["BM_FloorSaveInMemory"] > 0)
        floorRow("save in /dev/shm (wall)", medianOf(frReal, "BM_SaveLargestListInMemory", fr["BM_SaveLargestListInMemory"]) / 1000,
            medianOf(frReal, "BM_FloorSaveInMemory", fr["BM_FloorSaveInMemory"]) / 1000, "us", 2, "the same in /dev/shm")
    else
        skipRow("save in /dev/shm (wall)", "no memory file system at /dev/shm")
    floorRow("  save on disk beside a durable .BAK too", medianOf(frReal, "BM_SaveLargestList", fr["BM_SaveLargestList"]) / 1000,
        medianOf(frReal, "BM_FloorSaveWithBackup", fr["BM_FloorSaveWithBackup"]) / 1000, "us", 1.3,
        "the same, the old bytes first copied, synced and renamed to .BAK")
    if (fr["BM_FloorSaveWithBackupInMemory"] > 0)
        floorRow("  save in /dev/shm beside a .BAK too", medianOf(frReal, "BM_SaveLargestListInMemory", fr["BM_SaveLargestListInMemory"]) / 1000,
            medianOf(frReal, "BM_FloorSaveWithBackupInMemory", fr["BM_FloorSaveWithBackupInMemory"]) / 1000, "us", 2,
            "the same in /dev/shm")
    readBack = medianOf(frCpu, "BM_ReadBackLargestList", fr["BM_ReadBackLargestList"]) / 1000
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "  of the save: its read-back check (CPU)", sprintf("%.1f us", readBack), "", "", "", "",
        "rendered, read back and compared before the write"
    if (fr["BM_FloorSaveWithBackupInMemory"] > 0) {
        # What the files of the save take beyond the .BAK floor, for reading: the
        # save in /dev/shm less its check.
        memSave = medianOf(frReal, "BM_SaveLargestListInMemory", fr["BM_SaveLargestListInMemory"]) / 1000
        memBak = medianOf(frReal, "BM_FloorSaveWithBackupInMemory", fr["BM_FloorSaveWithBackupInMemory"]) / 1000
        printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "  of the save in /dev/shm: the rest", sprintf("%.1f us", memSave - readBack),
            sprintf("%.1f us", memBak), sprintf("%.2fx", memBak > 0 ? (memSave - readBack) / memBak : 0), "", "",
            "the save less its check, beside the .BAK floor"
    }
    floorRow("CPU per key in the real terminal", medianOf(tcCpu, "kwanto", tc["kwanto"]),
        medianOf(tcCpu, "floor", tc["floor"]), "us", 1.3, "a static program that redraws one cell a key")
    if (cupsNone != "") {
        skipRow("first print through CUPS (wall)", cupsNone)
        skipRow("memory after the first print", cupsNone)
    } else {
        floorRow("first print through CUPS (wall)", median(cupsPrint, cp), median(cupsFloor, cf), "ms", 1.3,
            "lp -d QUEUE of the same bytes")
        after = median(cupsAfter, cp); before = median(cupsBefore, cs)
        printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "memory after the first print", sprintf("%d KB", after),
            sprintf("%d KB", before), sprintf("%.2fx", before > 0 ? after / before : 0), "<= 4 MB",
            check(after > 0 && after <= 4096), "the resident memory before it"
    }
    floorRow("kwanto-list --help, a whole run (wall)", spawnWall["help"] / 1000, spawnWall["ls"] / 1000, "ms", 1.2, "ls --help")
    floorRow("  kwanto-list check of a tiny list", spawnWall["check"] / 1000, spawnWall["ls"] / 1000, "ms", 1.2, "ls --help")
    floorRow("  kwanto-list show of the largest list", spawnWall["show"] / 1000, spawnWall["ls"] / 1000, "ms", 1.2, "ls --help")
    floorRow("  kwanto-list export to CSV", spawnWall["csv"] / 1000, spawnWall["ls"] / 1000, "ms", 1.2, "ls --help")
    # For reading: the same export to standard output, without the safe
    # write of a file (hidden file, fsync, rename, fsync of the folder).
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "    the same to standard output",
        sprintf("%.1f ms", spawnWall["csvout"] / 1000), sprintf("%.1f ms", spawnWall["ls"] / 1000),
        sprintf("%.2fx", spawnWall["ls"] > 0 ? spawnWall["csvout"] / spawnWall["ls"] : 0), "", "",
        "for reading: no output file written"
    floorRow("kwanto-list export to XLSX, its start", spawnWall["xlsxstart"] / 1000, spawnWall["help"] / 1000, "ms", 2,
        "kwanto-list --help")
    floorRow("  kwanto-list import of a workbook, start", spawnWall["importstart"] / 1000, spawnWall["help"] / 1000, "ms", 2,
        "kwanto-list --help")
    # For reading: what the workbook libraries alone add to a start (an
    # empty program linked with them, less one linked with nothing), on top
    # of kwanto-list --help: the lowest a handed-off command could start.
    libs = (spawnWall["workbookfloor"] - spawnWall["emptyfloor"]) / 1000
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "    --help and the workbook libraries",
        sprintf("%.1f ms", spawnWall["help"] / 1000 + libs), sprintf("%.1f ms", spawnWall["help"] / 1000),
        sprintf("%.2fx", spawnWall["help"] > 0 ? (spawnWall["help"] / 1000 + libs) / (spawnWall["help"] / 1000) : 0), "", "",
        sprintf("for reading: the load of the libraries alone, %.1f ms", libs)
    floorRow("kwanto-list overview of 450 lists (wall)", spawnWall["overview"] / 1000, spawnWall["ovcat"] / 1000,
        "ms", 20, "cat of the same 450 files")
    floorRow("kwanto-list new refusing 10 000 rows", spawnWall["r10000"] / 1000, spawnWall["r41"] / 1000, "ms", 1.2,
        "the same refusal of a roster of 41 rows")
    if (spawnStatus["r10000"] != 1 || spawnStatus["r41"] != 1)
        printf "  (new did not refuse with exit status 1: %s and %s)\n", spawnStatus["r10000"], spawnStatus["r41"]
    floorRow("kwanto-list new from 200 000 rows (wall)", spawnWall["new200000"] / 1000, spawnWall["wc"] / 1000, "ms", 10,
        "wc -l of the same 4 MB roster")
    rosterKb = rosterBytes / 1024
    printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "  its peak memory", sprintf("%d KB", spawnRss["new200000"]),
        sprintf("%d KB", rosterKb), sprintf("%.2fx", rosterKb > 0 ? spawnRss["new200000"] / rosterKb : 0), "<= 3x",
        check(rosterKb > 0 && spawnRss["new200000"] > 0 && spawnRss["new200000"] <= 3 * rosterKb), "the size of the roster"
    floorRow("kwanto-list check of a hostile 10 MB list", spawnWall["check10"] / 1000, spawnWall["load"] / 1000, "ms", 2,
        "the load of it by the program, a process")
    if (pdfCg["start"] > 0 && pdfCg["pdf"] > 0)
        printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "PDF report 40 x 30 (instructions)", sprintf("%.1f M", pdfCg["pdf"] / 1e6),
            sprintf("%.1f M", pdfCg["start"] / 1e6), sprintf("%.1fx", pdfCg["pdf"] / pdfCg["start"]), "<= 200 M",
            check(pdfCg["pdf"] <= 200e6), "the start of the same command (--help)"
    else
        skipRow("PDF report 40 x 30 (instructions)", "valgrind not installed")
    if (bombNone != "")
        skipRow("xlsx bomb: peak memory of new", bombNone)
    else
        printf "%-40s %12s %12s %7s %8s  %-7s %s\n", "xlsx bomb: peak memory of new", sprintf("%d KB", spawnRss["bomb"]),
            sprintf("%d KB", spawnRss["xlsx41"]), sprintf("%.2fx", spawnRss["xlsx41"] > 0 ? spawnRss["bomb"] / spawnRss["xlsx41"] : 0),
            "", "", "for reading: new refusing a workbook of 41 rows"

    section("Figures by themselves")
    printf "%-46s %-22s %-22s %s\n", "figure", "measured", "target", "verdict"

    section("Grade list (Google Benchmark; the largest list: 40 students, 30 works, " listBytes " bytes)")
    load = cpu["BM_LoadLargestList"] / 1000
    row("load the largest list", sprintf("%.1f us", load), "(beside its floor above)", "")
    save = real["BM_SaveLargestList"] / 1000
    row("save it on disk, with its syncs (wall)", sprintf("%.1f us", save), "(beside its floor above)", "")
    row("  of which CPU", sprintf("%.1f us", cpu["BM_SaveLargestList"] / 1000), "", "")
    mem = real["BM_SaveLargestListInMemory"] / 1000
    if (mem > 0) {
        row("  the same in /dev/shm, nothing to sync (wall)", sprintf("%.1f us", mem), "(beside its floor above)", "")
        row("  so waiting for the syncs takes", sprintf("%.1f us", save - mem), "(kept: a safe save)", "")
    }
    load8 = cpu["BM_LoadLargestUtf8List"] / 1000
    row("load the largest list in UTF-8", sprintf("%.1f us (%.2fx)", load8, load8 / load), "<= 1.5x code page 437", check(load8 > 0 && load8 <= 1.5 * load))
    save8 = real["BM_SaveLargestUtf8List"] / 1000
    row("save it on disk (wall)", sprintf("%.1f us (%.2fx)", save8, save8 / save), "<= 1.5x code page 437", check(save8 > 0 && save8 <= 1.5 * save))
    mem8 = real["BM_SaveLargestUtf8ListInMemory"] / 1000
    if (mem > 0)
        row("  the same in /dev/shm (wall)", sprintf("%.1f us (%.2fx)", mem8, mem8 / mem), "<= 1.5x code page 437", check(mem8 > 0 && mem8 <= 1.5 * mem))
    row("write its report to a file", sprintf("%.1f us", cpu["BM_ReportLargestList"] / 1000), "(no target)", "")
    row("weightedAverage: a student over 30 works", sprintf("%.0f ns", cpu["BM_WeightedAverage/kind:1"]), "(no target)", "")
    row("weightedAverage: a work over 40 students", sprintf("%.0f ns", cpu["BM_WeightedAverage/kind:2"]), "(no target)", "")
    shapeName[0] = "hostile work line of many columns"
    shapeName[1] = "hostile student fields far too long"
    for (s = 0; s <= 1; s++) {
        for (k = 1; k <= 3; k++) {
            bytes = k == 1 ? 100000 : k == 2 ? 1000000 : 10000000
            hostileT[k] = cpu["BM_LoadHostileFile/shape:" s "/bytes:" bytes] / 1e6
        }
        # The cost of each further megabyte, from 100 KB to 1 MB and from
        # 1 MB to 10 MB: what a load costs whatever its size (the open, the
        # lock, the holder note, the screens) drops out of the differences,
        # so that the figure follows the bytes alone, however small the fixed
        # part has become.
        perMb1 = (hostileT[2] - hostileT[1]) / 0.9
        perMb2 = (hostileT[3] - hostileT[2]) / 9
        lo = perMb1 < perMb2 ? perMb1 : perMb2
        hi = perMb1 < perMb2 ? perMb2 : perMb1
        row("load " shapeName[s] ", 10 MB", sprintf("%.1f ms", hostileT[3]), "< 500 ms", check(hostileT[3] < 500))
        row("  per further MB, to 1 MB / to 10 MB", sprintf("%.2f / %.2f ms", perMb1, perMb2),
            "flat (within 1.5x)", check(lo > 0 && hi / lo <= 1.5))
    }

    section("kwanto-list (wall time of a whole run, start-up included, median of 7)")
    split("csv csv-nl xlsx", formats, " ")
    for (i = 1; i <= 3; i++) {
        t = tool["export_" formats[i]]
        row("export the largest list as " formats[i], sprintf("%.2f ms", t), "(no target)", "")
    }
    row("check a list of one student", sprintf("%.2f ms", tool["check_base"]), "(no target)", "")
    c1 = (tool["check_1000000"] - tool["check_base"]); c10 = (tool["check_10000000"] - tool["check_base"]) / 10
    row("check a hostile 10 MB list", sprintf("%.1f ms", tool["check_10000000"]), "(no target)", "")
    row("  cost per MB at 1 MB / 10 MB", sprintf("%.1f / %.1f ms", c1, c10), "flat (within 1.5x)",
        check(c1 > 0 && c10 > 0 && (c1 > c10 ? c1 / c10 : c10 / c1) <= 1.5))

    section("A whole session (" sessKeys " keys: 1 200 grades typed, report printed, list saved)")
    row("in-process, CPU per key (scripted host)", sprintf("%.1f us", sessCpu / 1000), "< 100 us", check(sessCpu / 1000 < 100))
    row("in-process, keys per second", sprintf("%d", sessRate), "(no target)", "")
    if (cgNone) row("instructions per key (callgrind)", "valgrind not installed", "", "")
    else if (cgKeys > 0) {
        row("instructions per key, with the test host", sprintf("%d", cgTotal / cgKeys), "(no target)", "")
        row("instructions per key, the program alone", sprintf("%d", (cgTotal - cgHost) / cgKeys), "(no target)", "")
    }
    tk = termCpu * 1000 / termKeys
    row("real terminal, CPU per key (drawn by curses)", sprintf("%.1f us", tk), "(beside its floor above)", "")
    if (termUser + termSys > 0)
        row("  of which in the kernel (terminal writes)", sprintf("%.0f %%", 100 * termSys / (termUser + termSys)), "", "")
    if (cgTermSession > 0)
        row("real terminal, instructions per key", sprintf("%d", (cgTermSession - cgTermQuit) / (termKeys - 4)), "(no target)", "")
    row("real terminal, bytes per key", sprintf("%.1f", termBytes / termKeys), "(no target)", "")

    section("The terminal (40x8 pseudo-terminal; bytes the program sends)")
    split("digit next picker", steps, " ")
    stepName["digit"] = "(a) a digit typed in a grade field"
    stepName["next"] = "(b) Enter to the next student"
    stepName["picker"] = "(c) a new screen: menu to picker"
    for (i = 1; i <= 3; i++) {
        st = steps[i]
        bound = 3 * cells[st] + (moved[st] ? 10 : 0)
        row(stepName[st], sprintf("%d bytes, %d cells", ptyBytes[st], cells[st]),
            sprintf("<= %d bytes", bound), check(ptyBytes[st] != "" && ptyBytes[st] <= bound))
    }
    row("  for comparison: the first frame", sprintf("%d bytes", ffb), "", "")

    section("Start-up and memory (the Release kwanto in a 40x8 pseudo-terminal)")
    f = median(ff, nff)
    row("first complete frame (median of " nff " starts)", sprintf("%.2f ms", f), "< 10 ms", check(f < 10))
    r = median(rb, nrb) # sorts rb
    row("peak resident memory at the banner (median)", sprintf("%d KB", r), "< 4 MB", check(r < 4096))
    row("  lowest and highest of the " nrb " starts", sprintf("%d / %d KB", rb[1], rb[nrb]), "", "")
    rssEnd = median(re, nre)
    row("peak resident memory after the session", sprintf("%d KB (median of %d)", rssEnd, nre), "< 4 MB",
        check(rssEnd < 4096))
}
' "$RAW"
