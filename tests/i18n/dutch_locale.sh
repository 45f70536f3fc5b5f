# Sourced by the tests that run a command in Dutch: sets DUTCH_LOCALE to a
# Dutch UTF-8 locale, the machine's own where it has one, or else one made
# with localedef into the folder named by the first argument, and then LOCPATH
# names that folder (exported, so the commands started find it). Returns 1
# (after a note) where neither is possible.
dutch_locale() {
    local folder=$1 name
    name=$(locale -a 2>/dev/null | grep -i -m 1 '^nl_NL\.utf-\?8$' || true)
    if [ -n "$name" ]; then
        DUTCH_LOCALE=$name
        return 0
    fi
    command -v localedef >/dev/null || { echo "no Dutch locale and no localedef"; return 1; }
    mkdir -p "$folder"
    # localedef warns about the character map's own oddities; the locale is
    # there when its folder is.
    localedef -i nl_NL -f UTF-8 "$folder/nl_NL.UTF-8" >/dev/null 2>&1 || true
    [ -d "$folder/nl_NL.UTF-8" ] || { echo "localedef could not make nl_NL.UTF-8"; return 1; }
    export LOCPATH=$folder
    DUTCH_LOCALE=nl_NL.UTF-8
}
