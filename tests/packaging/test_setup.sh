# Sourced first by the packaging tests: skips the test (77) when one of the
# caller's `need_tools` is missing, naming what to install
# (`need_packages`: "Debian package dpkg-dev"); makes $tmp, removed at the
# end, and fail().
for tool in "${need_tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed ($need_packages)"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
