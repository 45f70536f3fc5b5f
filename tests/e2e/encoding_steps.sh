# Steps shared by the cases on the class NE 4U (fixtures/KLNE4U_.SDF in UTF-8,
# KLNE4V_.SDF the same with a byte order mark and Linux line ends, KLNE4C_.SDF
# the same in code page 437). Sourced after harness.sh.

source "$E2E_DIR/list_steps.sh"

# From the banner to the main menu of the class NE and CLASS (two letters,
# typed as keys: "4 u").
open_ne() { # class-keys...
    choose_list n e -- "$@"
    wait_for "INGELEZEN: NE"
}

# Leaves the list with choice 5, which saves it, and stops the program.
leave_ne() {
    send_keys 5
    wait_for "Wilt U stoppen ?"
    send_keys j
    wait_exit 0
}

# The fixture's bytes with today's date on the DATUM line and each "FROM=TO"
# replacement made on the line that starts with FROM (TO is the whole new
# line), as the program's save writes them: CR LF line ends, the byte order
# mark kept.
expected_class_file() { # fixture FROM=TO...
    local fixture=$E2E_DIR/fixtures/$1
    shift
    /usr/bin/python3 - "$fixture" "$(today_text)" "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
bom = data.startswith(b"\xef\xbb\xbf")
lines = data[3 if bom else 0:].replace(b"\r\n", b"\n").split(b"\n")[:-1]
swaps = [a.encode("utf-8", "surrogateescape").split(b"=", 1) for a in sys.argv[3:]]
out = []
for line in lines:
    if line.startswith(b"DATUM:"):
        line = b"DATUM:" + sys.argv[2].encode() + line[14:]
    for old, new in swaps:
        if line.startswith(old):
            line = new
    out.append(line + b"\r\n")
sys.stdout.buffer.write((b"\xef\xbb\xbf" if bom else b"") + b"".join(out))
PY
}

# The class file is exactly the expected bytes.
expect_class_file() { # file expected-file
    cmp -s "$1" "$2" || {
        diff <(od -An -c "$2") <(od -An -c "$1") >&2 || true
        fail "$(basename "$1") is not as expected"
    }
}
