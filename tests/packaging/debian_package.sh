#!/usr/bin/env bash
# CPack builds the Debian packages from this build tree into a scratch
# directory: kwanto and kwanto-pdf. Unpacked with dpkg-deb, the programs run
# from there; kwanto holds the man pages, the README, the documents of doc/
# and the demo class, kwanto-pdf the PDF executable alone; their dependencies
# were computed from the binaries, and nothing that kwanto depends on, however
# far down, is cairo, pango or X11. kwanto unpacked alone refuses the report
# with the package to install; with kwanto-pdf beside it, the report is made.
# Skipped (77) without dpkg-deb or dpkg-shlibdeps.
set -euo pipefail
: "${KWANTO_BUILD_DIR:?}" "${KWANTO_SOURCE_DIR:?}" "${KWANTO_PROGRAMS:?}" "${KWANTO_CPACK:=cpack}"

need_tools=(dpkg-deb dpkg-shlibdeps) need_packages="Debian package dpkg-dev"
source "$KWANTO_SOURCE_DIR/tests/packaging/test_setup.sh"

"$KWANTO_CPACK" -G DEB --config "$KWANTO_BUILD_DIR/CPackConfig.cmake" -B "$tmp/out" \
    >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
packages=("$tmp"/out/*.deb)
[ ${#packages[@]} -eq 2 ] || fail "cpack made ${#packages[@]} packages, not kwanto and kwanto-pdf"
deb=$(ls "$tmp"/out/kwanto_*.deb)
pdf_deb=$(ls "$tmp"/out/kwanto-pdf_*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = kwanto ] || fail "package name"
[ "$(dpkg-deb -f "$pdf_deb" Package)" = kwanto-pdf ] || fail "the PDF's package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Every library the program is linked with comes from some package; the field
# must name the C library's and the curses library's.
grep -q 'libc6' <<<"$depends" || fail "Depends does not name libc6"
grep -q 'libncursesw\|libtinfo' <<<"$depends" || fail "Depends does not name the curses library"
# libcups is loaded at the first print, not linked: recommended, not a dependency.
! grep -q 'libcups' <<<"$depends" || fail "Depends names libcups, which the program must not link"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q 'libcups2' <<<"$recommends" || fail "Recommends does not name libcups2"
grep -qw 'kwanto-pdf' <<<"$recommends" || fail "Recommends does not name kwanto-pdf"

# kwanto-pdf: the same version of kwanto, the fonts, cairo and pango.
pdf_depends=$(dpkg-deb -f "$pdf_deb" Depends)
echo "kwanto-pdf Depends: $pdf_depends"
grep -q "kwanto (= $(dpkg-deb -f "$deb" Version))" <<<"$pdf_depends" ||
    fail "kwanto-pdf does not depend on the same version of kwanto"
for wanted in fonts-dejavu-core libcairo2 libpango-1.0-0; do
    grep -qw "$wanted" <<<"$pdf_depends" || fail "kwanto-pdf does not depend on $wanted"
done

# What installing kwanto brings: its dependencies and theirs, down to the
# end, as dpkg knows them on this machine (where all of them are installed,
# as the build needs them); of alternatives the first one installed.
closure() { # the Depends field
    local -A seen=()
    local todo=() package field
    split() { tr ',' '\n' <<<"$1" | while IFS= read -r group; do
        local first=
        for alternative in ${group//|/ }; do
            [[ $alternative == \(* || $alternative == *\) || -z $alternative ]] && continue
            [[ $alternative =~ ^[a-z0-9][a-z0-9.+:-]*$ ]] || continue
            alternative=${alternative%%:*}
            [ -n "$first" ] || first=$alternative
            if dpkg-query -W -f='${db:Status-Status}' "$alternative" 2>/dev/null | grep -qx installed; then
                echo "$alternative"; first=; break
            fi
        done
        [ -z "$first" ] || echo "$first"
    done; }
    mapfile -t todo < <(split "$(sed 's/([^)]*)//g' <<<"$1")")
    while [ ${#todo[@]} -gt 0 ]; do
        package=${todo[0]}
        todo=("${todo[@]:1}")
        [ -n "${seen[$package]:-}" ] && continue
        seen[$package]=1
        field=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$package" 2>/dev/null) || {
            echo "not installed here: $package" >&2; continue; }
        mapfile -t -O ${#todo[@]} todo < <(split "$(sed 's/([^)]*)//g' <<<"$field")")
    done
    printf '%s\n' "${!seen[@]}" | sort
}
closure "$depends" >"$tmp/closure"
echo "kwanto brings $(wc -l <"$tmp/closure") packages: $(tr '\n' ' ' <"$tmp/closure")"
grep -qx libxlsxwriter4 "$tmp/closure" || grep -q '^libxlsxwriter' "$tmp/closure" ||
    fail "the closure lacks libxlsxwriter, which it must hold (the walk finds nothing)"
if grep -E '^(libcairo|libpango|libx11|libxcb|libxrender|libxext|libpixman|libfontconfig|libfreetype|libharfbuzz|fontconfig|libglib)' \
    "$tmp/closure"; then
    fail "installing kwanto brings cairo, pango or X11 (above)"
fi

# No file is in both packages.
comm -12 <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort) \
    <(dpkg-deb -c "$pdf_deb" | awk '$1 !~ /^d/ { print $6 }' | sort) >"$tmp/both"
[ ! -s "$tmp/both" ] || { cat "$tmp/both"; fail "files in both packages"; }

dpkg-deb -x "$deb" "$tmp/root"
for program in $KWANTO_PROGRAMS; do
    [ -x "$tmp/root/usr/bin/$program" ] || fail "usr/bin/$program missing"
done
for page in "$KWANTO_SOURCE_DIR"/man/*.1; do
    [ -f "$tmp/root/usr/share/man/man1/$(basename "$page").gz" ] || fail "man page $(basename "$page")"
done
for page in "$KWANTO_SOURCE_DIR"/man/*/man1/*.1; do
    [ -f "$page" ] || continue
    relative=${page#"$KWANTO_SOURCE_DIR"/man/}
    [ -f "$tmp/root/usr/share/man/${relative%%/*}/man1/$(basename "$page").gz" ] ||
        fail "man page $relative"
done
[ -f "$tmp/root/usr/share/doc/kwanto/handleiding.md.gz" ] || fail "the guide (handleiding.md) missing"
[ -f "$tmp/root/usr/share/doc/kwanto/README.md.gz" ] || fail "README missing"
for document in "$KWANTO_SOURCE_DIR"/doc/*.md; do
    [ -f "$tmp/root/usr/share/doc/kwanto/$(basename "$document").gz" ] ||
        fail "doc/$(basename "$document") missing"
done
# The system-wide configuration is a conffile with every setting commented out.
[ -f "$tmp/root/etc/kwanto/kwanto.conf" ] || fail "etc/kwanto/kwanto.conf missing"
! grep -v '^#' "$tmp/root/etc/kwanto/kwanto.conf" | grep -q . || fail "kwanto.conf sets something"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/kwanto/kwanto.conf ||
    fail "kwanto.conf is not a conffile"
for po in "$KWANTO_SOURCE_DIR"/po/*.po; do
    mo=usr/share/locale/$(basename "$po" .po)/LC_MESSAGES/kwanto.mo
    [ -f "$tmp/root/$mo" ] || fail "$mo missing"
done
if [ -d "$KWANTO_SOURCE_DIR/examples" ]; then
    while read -r file; do
        [ -f "$tmp/root/usr/share/doc/kwanto/examples/$file" ] || fail "examples/$file missing"
    done < <(cd "$KWANTO_SOURCE_DIR/examples" && find . -type f | sed 's|^\./||')
fi

built=$("$KWANTO_BUILD_DIR/kwanto" --version)
unpacked=$("$tmp/root/usr/bin/kwanto" --version) || fail "unpacked kwanto --version failed"
[ "$unpacked" = "$built" ] || fail "unpacked kwanto --version says '$unpacked'"
echo "ok: kwanto --version: $unpacked"
if [[ " $KWANTO_PROGRAMS " == *" kwanto-printer "* ]]; then
    help=$("$tmp/root/usr/bin/kwanto-printer" --help) || fail "unpacked kwanto-printer --help failed"
    grep -q 'kwanto-printer' <<<"$help" || fail "kwanto-printer --help does not name the command"
    echo "ok: kwanto-printer --help"
fi
if [[ " $KWANTO_PROGRAMS " == *" kwanto-list "* ]]; then
    grep -q 'libxlsxwriter' <<<"$depends" || fail "Depends does not name libxlsxwriter (kwanto-list)"
    help=$("$tmp/root/usr/bin/kwanto-list" --help) || fail "unpacked kwanto-list --help failed"
    grep -q '^Usage: kwanto-list' <<<"$help" || fail "kwanto-list --help does not name the command"
    # The unpacked command finds the catalogue beside it, under usr/share/locale.
    help=$(env -u LC_ALL -u LC_MESSAGES -u KWANTO_LOCALEDIR LANG=C.UTF-8 LANGUAGE=nl \
        "$tmp/root/usr/bin/kwanto-list" --help) || fail "unpacked kwanto-list --help in Dutch failed"
    grep -q '^Gebruik: kwanto-list' <<<"$help" || fail "the unpacked kwanto-list does not speak Dutch"
    # The unpacked command writes a list that the built one reads back.
    (cd "$tmp" && printf 'Daan de Boer\nEva Smit\n' | "$tmp/root/usr/bin/kwanto-list" new ne 3b - \
        >/dev/null 2>&1) || fail "unpacked kwanto-list new failed"
    "$KWANTO_BUILD_DIR/kwanto-list" check "$tmp/KLNE3B_.SDF" >/dev/null ||
        fail "the list of the unpacked kwanto-list does not check clean"
    [ -x "$tmp/root/usr/libexec/kwanto/kwanto-list-full" ] || fail "usr/libexec/kwanto/kwanto-list-full missing"
    [ ! -e "$tmp/root/usr/libexec/kwanto/kwanto-list-pdf" ] || fail "kwanto holds the PDF executable"
    "$tmp/root/usr/bin/kwanto-list" export "$tmp/KLNE3B_.SDF" -o "$tmp/class.xlsx" ||
        fail "unpacked kwanto-list export to XLSX failed"
    unzip -p "$tmp/class.xlsx" xl/sharedStrings.xml | grep -q 'Daan de Boer' ||
        fail "the unpacked command's workbook lacks the student"

    # Without kwanto-pdf the report names the package to install, exit 1.
    status=0
    "$tmp/root/usr/bin/kwanto-list" report "$tmp/KLNE3B_.SDF" -o "$tmp/class.pdf" 2>"$tmp/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "the report without kwanto-pdf: exit $status, not 1"
    grep -q 'install the package kwanto-pdf' "$tmp/err" ||
        fail "the report without kwanto-pdf does not name the package: $(cat "$tmp/err")"
    [ ! -e "$tmp/class.pdf" ] || fail "a PDF was written without kwanto-pdf"
    # With kwanto-pdf unpacked into the same tree, it is made.
    dpkg-deb -x "$pdf_deb" "$tmp/root"
    "$tmp/root/usr/bin/kwanto-list" report "$tmp/KLNE3B_.SDF" -o "$tmp/class.pdf" ||
        fail "the report with kwanto-pdf failed"
    [ "$(head -c 5 "$tmp/class.pdf")" = "%PDF-" ] || fail "the report with kwanto-pdf is no PDF"
    echo "ok: kwanto-list"
fi
