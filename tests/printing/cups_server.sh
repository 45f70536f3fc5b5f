# A private CUPS scheduler for the printing tests: its own configuration,
# spool, logs and socket in a temporary folder, no network, and stopped with
# the test that started it, so tests can run side by side.
#
# Sourced by a terminal test (bash):
#   source "$KWANTO_SOURCE_DIR/tests/printing/cups_server.sh"
#   cups_start                   # exports CUPS_SERVER=$CUPS_DIR/cups.sock; 77 when it cannot run
#   cups_add_pdf_queue PDF       # prints to $CUPS_DIR/pdf/*-job_<id>.pdf
#   cups_add_capture_queue RAW   # keeps each job's exact bytes in $(cups_capture_file RAW)
#   cups_add_gated_queue SLOW    # the same, but its jobs stay printing until
#   cups_open_gate SLOW          # the gate is opened
#   lpadmin -d PDF               # the default destination (any CUPS command works)
#   cups_wait_completed PDF 1    # until one job of the queue has completed
#   cups_pdf_text 1              # the text of job 1's PDF, read back with pdftotext
#   cups_stop                    # also done on exit (trap)
#
# As a command, for the unit tests, which cannot source it:
#   cups_server.sh start DIR [PID]    start a scheduler in DIR (empty or new); it is
#                                     stopped when process PID (the caller) ends
#   cups_server.sh pdf|capture|gated DIR QUEUE   add a queue
#   cups_server.sh stop DIR
# Exit status 0, 77 when the scheduler cannot run on this machine (the reason
# in one line on standard error), 1 on a failure.
#
# The scheduler runs as root in a mount namespace of its own: cups-pdf reads
# its output folder only from /etc/cups/cups-pdf.conf, so a private copy is
# bind-mounted over that file there and nothing outside the folder is written.

_cups_fail() {
    echo "cups_server: $*" >&2
    if [ -n "${CUPS_DIR:-}" ] && [ -f "$CUPS_DIR/log/error_log" ]; then
        echo "---- last lines of $CUPS_DIR/log/error_log ----" >&2
        tail -n 30 "$CUPS_DIR/log/error_log" >&2
    fi
    return 1
}

# Why the scheduler cannot run here, or nothing.
_cups_cannot_run() {
    local tool
    if [ "$(id -u)" -ne 0 ]; then
        echo "a private CUPS scheduler needs root (cupsd and a private mount namespace)"
        return
    fi
    for tool in cupsd lpadmin lpstat cupsenable pdftotext unshare; do
        if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
            echo "$tool is not installed (scripts/need-packages.sh test installs it)"
            return
        fi
    done
    if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
        echo "cups-pdf is not installed (the Debian package printer-driver-cups-pdf)"
        return
    fi
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "unshare -m does not work here (no mount namespaces)"
        return
    fi
}

_cups_write_config() {
    local dir=$1
    mkdir -p "$dir"/{spool,tmp,cache,state,log,ppd,pdf}
    chmod 1777 "$dir/tmp"
    # The filters run as the user lp and must reach the spool.
    chmod 0755 "$dir"
    cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
PeerCred on
FileDevice Yes
CONF
    {
        echo "Listen $dir/cups.sock"
        echo "Browsing No"
        echo "WebInterface No"
        echo "LogLevel debug"
        echo "ErrorPolicy stop-printer"
        # The stock locations and access policies of the system's scheduler
        # (a local client's credentials count only inside a location).
        awk '/^<(Location|Policy) /,/^<\/(Location|Policy)>/' /etc/cups/cupsd.conf
    } >"$dir/cupsd.conf"
    cp /etc/cups/raw.types /etc/cups/raw.convs "$dir/"
    # cups-pdf's settings with the output folder in the temporary folder.
    {
        grep -v '^[[:space:]]*Out[[:space:]]' /etc/cups/cups-pdf.conf 2>/dev/null || true
        echo "Out $dir/pdf"
    } >"$dir/cups-pdf.conf"
    chmod 0777 "$dir/pdf"
}

_cups_ready() {
    [ "$(CUPS_SERVER=$1/cups.sock lpstat -r 2>/dev/null)" = "scheduler is running" ]
}

# Starts a scheduler in DIR and waits until it answers; its pid goes to
# DIR/cupsd.pid.
_cups_start_in() {
    local dir=$1 why pid i
    why=$(_cups_cannot_run)
    if [ -n "$why" ]; then
        echo "skipped: $why" >&2
        return 77
    fi
    _cups_write_config "$dir" || return 1
    unshare -m --propagation private sh -c '
        mount --bind "$1/cups-pdf.conf" /etc/cups/cups-pdf.conf || exit 1
        exec cupsd -f -c "$1/cupsd.conf" -s "$1/cups-files.conf"' sh "$dir" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/cupsd.pid"
    for ((i = 0; i < 200; i++)); do
        _cups_ready "$dir" && return 0
        _cups_running "$pid" || break
        sleep 0.05
    done
    CUPS_DIR=$dir _cups_fail "the scheduler in $dir did not start"
    cat "$dir/log/cupsd.out" >&2
    _cups_stop_in "$dir"
    return 1
}

_cups_stop_in() {
    local dir=$1 pid
    [ -f "$dir/cupsd.pid" ] || return 0
    pid=$(cat "$dir/cupsd.pid")
    rm -f "$dir/cupsd.pid"
    kill -TERM "$pid" 2>/dev/null || return 0
    # It may not be our child (command use): poll until it has ended (a
    # zombie that init has not reaped yet has ended too).
    while _cups_running "$pid"; do sleep 0.01; done
    wait "$pid" 2>/dev/null || true
}

_cups_running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# A queue that makes a PDF of every job (text through cups-filters, with
# pdftocairo, whose text pdftotext reads back).
_cups_add_pdf_in() {
    _cups_lpadmin "$1" -p "$2" -E -v cups-pdf:/ \
        -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo ||
        CUPS_DIR=$1 _cups_fail "the PDF queue $2 could not be added"
}

# lpadmin on the scheduler in DIR; its warning that printer drivers are
# deprecated is shown only when it fails.
_cups_lpadmin() {
    local dir=$1 out
    shift
    out=$(CUPS_SERVER=$dir/cups.sock lpadmin "$@" 2>&1) || { echo "$out" >&2; return 1; }
}

# A queue that passes every job's bytes unchanged into a file (gziptoany only
# unpacks a compressed job; it copies everything else as it is).
_cups_add_capture_in() {
    local dir=$1 queue=$2
    _cups_capture_ppd "text/plain 0 gziptoany" >"$dir/capture.ppd"
    _cups_lpadmin "$dir" -p "$queue" -E -v "file:$dir/capture-$queue" -P "$dir/capture.ppd" ||
        CUPS_DIR=$dir _cups_fail "the capture queue $queue could not be added"
}

# A capture queue whose jobs wait in their filter until the file
# DIR/gate-QUEUE exists: the queue is printing (processing) meanwhile.
_cups_add_gated_in() {
    local dir=$1 queue=$2
    # The scheduler runs only filters that no one but root can change.
    cat >"$dir/gate-filter-$queue" <<FILTER
#!/bin/sh
while [ ! -e "$dir/gate-$queue" ]; do sleep 0.05; done
exec cat "\${6:--}"
FILTER
    chmod 0755 "$dir/gate-filter-$queue"
    _cups_capture_ppd "text/plain 0 $dir/gate-filter-$queue" >"$dir/gated-$queue.ppd"
    _cups_lpadmin "$dir" -p "$queue" -E -v "file:$dir/capture-$queue" -P "$dir/gated-$queue.ppd" ||
        CUPS_DIR=$dir _cups_fail "the gated queue $queue could not be added"
}

# The PPD of a capture queue, with the filter line given for text.
_cups_capture_ppd() {
    cat <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CAPTURE.PPD"
*Manufacturer: "Test"
*Product: "(Byte capture)"
*ModelName: "Byte capture"
*ShortNickName: "Byte capture"
*NickName: "Byte capture"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "$1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*PageSize Letter/US Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
PPD
}

# ---- Sourced use ----------------------------------------------------------------

cups_start() {
    CUPS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kwanto-cups.XXXXXX")
    local status=0
    _cups_start_in "$CUPS_DIR" || status=$?
    if [ $status -ne 0 ]; then
        rm -rf "$CUPS_DIR"
        CUPS_DIR=
        exit $status
    fi
    export CUPS_SERVER=$CUPS_DIR/cups.sock
    # The user's own default destination and options stay out of the test.
    unset LPDEST PRINTER
    # Stopped on every way out, before the trap the test set itself, which
    # still sees the test's exit status.
    local previous
    previous=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
    # shellcheck disable=SC2064
    trap "_cups_status=\$?; cups_stop; (exit \$_cups_status); ${previous:-exit \$_cups_status}" EXIT
}

cups_stop() {
    [ -n "${CUPS_DIR:-}" ] || return 0
    _cups_stop_in "$CUPS_DIR"
    rm -rf "$CUPS_DIR"
    CUPS_DIR=
}

cups_add_pdf_queue() { _cups_add_pdf_in "$CUPS_DIR" "$1"; }
cups_add_capture_queue() { _cups_add_capture_in "$CUPS_DIR" "$1"; }
cups_add_gated_queue() { _cups_add_gated_in "$CUPS_DIR" "$1"; }
cups_open_gate() { touch "$CUPS_DIR/gate-$1"; }
cups_capture_file() { echo "$CUPS_DIR/capture-$1"; }

# cups_wait_completed QUEUE COUNT: until COUNT jobs of the queue have
# completed and none is waiting (30 s at most).
cups_wait_completed() {
    local i done
    for ((i = 0; i < 600; i++)); do
        done=$(lpstat -W completed -o "$1" 2>/dev/null | wc -l)
        if [ "$done" -ge "$2" ] && [ -z "$(lpstat -o "$1" 2>/dev/null)" ]; then
            return 0
        fi
        sleep 0.05
    done
    _cups_fail "queue $1: $done of $2 jobs completed"
}

# cups_pdf_file JOB: the PDF that cups-pdf made of the job.
cups_pdf_file() {
    local f
    for f in "$CUPS_DIR"/pdf/*-job_"$1".pdf; do
        [ -f "$f" ] && { echo "$f"; return 0; }
    done
    _cups_fail "no PDF of job $1 in $CUPS_DIR/pdf"
}

# cups_pdf_text JOB: the PDF's text, in its layout.
cups_pdf_text() {
    local f
    f=$(cups_pdf_file "$1") || return 1
    pdftotext -layout "$f" -
}

# ---- Command use ------------------------------------------------------------------

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    cmd=${1:-}
    dir=${2:-}
    [ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|pdf|capture|gated|stop DIR ..." >&2; exit 2; }
    case $cmd in
    start)
        _cups_start_in "$dir" || exit $?
        if [ -n "${3:-}" ]; then
            # Stops the scheduler when the caller ends, however it ends.
            (
                trap '' HUP INT
                while kill -0 "$3" 2>/dev/null && [ -f "$dir/cupsd.pid" ]; do sleep 0.2; done
                _cups_stop_in "$dir"
            ) </dev/null >/dev/null 2>&1 &
        fi
        ;;
    pdf) _cups_add_pdf_in "$dir" "${3:?queue}" ;;
    capture) _cups_add_capture_in "$dir" "${3:?queue}" ;;
    gated) _cups_add_gated_in "$dir" "${3:?queue}" ;;
    stop) _cups_stop_in "$dir" ;;
    *) echo "usage: $0 start|pdf|capture|gated|stop DIR ..." >&2; exit 2 ;;
    esac
fi
