# ---------------------------------------------------------------------------
# Installation and the Debian packages
#
# `cmake --install build --prefix DIR` puts the programs in DIR/bin (the parts
# of kwanto-list in DIR/libexec/kwanto), their man pages (compressed) in
# DIR/share/man/man1, the README, the guide and the demo class in
# DIR/share/doc/kwanto. `make package` builds the Debian packages from the
# same rules with CPack, one per install component:
#   kwanto      everything but the PDF report, with no cairo, pango or X11
#               among its dependencies;
#   kwanto-pdf  (component pdf) kwanto-list-pdf, the report as a PDF, and
#               its fonts; kwanto recommends it.
# Their dependencies come from the binaries (dpkg-shlibdeps).
# ---------------------------------------------------------------------------

# What names no component of its own is part of the package kwanto.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kwanto)

set(KWANTO_PROGRAMS kwanto kwanto-printer kwanto-list)
install(TARGETS ${KWANTO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kwanto-list-full RUNTIME DESTINATION ${KWANTO_LIST_PARTS_DIR})
install(TARGETS kwanto-list-pdf RUNTIME DESTINATION ${KWANTO_LIST_PARTS_DIR} COMPONENT pdf)

# Man pages and documents are compressed as Debian's policy asks: gzip -9n
# leaves out the name and time, so the same file gives the same bytes every
# build. kwanto_gzip(SOURCE ARCHIVE VAR) makes ARCHIVE of SOURCE at build
# time and appends it to the list VAR of the caller.
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
    message(FATAL_ERROR "installing the man pages needs gzip: install the Debian package gzip")
endif()
function(kwanto_gzip source archive var)
    get_filename_component(folder ${archive} DIRECTORY)
    add_custom_command(OUTPUT ${archive}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${source} ${archive}
        DEPENDS ${source} VERBATIM)
    set(${var} ${${var}} ${archive} PARENT_SCOPE)
endfunction()

# The man pages; the translated ones, man/LANG/man1/*.1, go to
# share/man/LANG/man1, where man finds them in a locale of that language.
file(GLOB KWANTO_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
file(GLOB KWANTO_TRANSLATED_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*/man1/*.1)
set(KWANTO_MAN_ARCHIVES)
foreach(page ${KWANTO_MAN_PAGES} ${KWANTO_TRANSLATED_MAN_PAGES})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/man ${page})
    get_filename_component(name ${page} NAME)
    if(relative STREQUAL name)
        set(archive ${PROJECT_BINARY_DIR}/man/${name}.gz)
        set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    else()
        string(REGEX REPLACE "/.*" "" language ${relative})
        set(archive ${PROJECT_BINARY_DIR}/man/${language}/${name}.gz)
        set(destination ${CMAKE_INSTALL_MANDIR}/${language}/man1)
    endif()
    kwanto_gzip(${page} ${archive} KWANTO_MAN_ARCHIVES)
    install(FILES ${archive} DESTINATION ${destination})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${KWANTO_MAN_ARCHIVES})

# The message catalogues of the build tree (CMakeLists.txt), to the locale
# folder of the prefix.
foreach(po ${KWANTO_PO_FILES})
    get_filename_component(language ${po} NAME_WE)
    install(FILES ${KWANTO_BUILD_LOCALEDIR}/${language}/LC_MESSAGES/kwanto.mo
            DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()

# The maintainer and the project's home, for the packages and their copyright
# file; a school that packages its own build may set its own.
set(KWANTO_MAINTAINER "KWANTO developers <ontwikkelaars@kwanto.nl>" CACHE STRING
    "the maintainer field of the Debian package")
set(KWANTO_HOMEPAGE "https://kwanto.nl/" CACHE STRING "the project's home page")
# The package's version: the project's, and the Debian revision after it.
set(KWANTO_DEBIAN_REVISION 1 CACHE STRING "the Debian revision of the package (1.0-REVISION)")
set(KWANTO_DEBIAN_VERSION ${PROJECT_VERSION}-${KWANTO_DEBIAN_REVISION})

# Every file of the packages has the time of the changelog's latest entry,
# its trailer line " -- MAINTAINER  DATE" (after the last two blanks), unless
# SOURCE_DATE_EPOCH is set when cpack runs: so the same sources give the same
# packages, whatever day they are built.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog.in trailers REGEX "^ -- .*  [^ ]")
list(GET trailers 0 trailer)
string(REGEX REPLACE "^ -- .*  " "" KWANTO_CHANGELOG_DATE "${trailer}")
execute_process(COMMAND date -u -d "${KWANTO_CHANGELOG_DATE}" +%s
                OUTPUT_VARIABLE KWANTO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT KWANTO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "debian/changelog.in: the date of its trailer line, '${KWANTO_CHANGELOG_DATE}', is no date")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack-project.cmake.in
               ${PROJECT_BINARY_DIR}/cpack-project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-project.cmake)

# Documents: the README, every document of doc/ (the guides, the notes for
# administrators, reliability, benchmarks and architecture) and the
# changelog compressed; the copyright file and the licence stay plain, as the
# policy wants them (the licence is in the copyright file). kwanto-pdf has
# the copyright file and the changelog in its own doc folder.
configure_file(debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog.Debian @ONLY)
configure_file(debian/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
set(KWANTO_DOC_FILES)
file(GLOB KWANTO_DOCUMENTS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/doc/*.md)
foreach(document README.md ${KWANTO_DOCUMENTS})
    get_filename_component(name ${document} NAME)
    kwanto_gzip(${PROJECT_SOURCE_DIR}/${document} ${PROJECT_BINARY_DIR}/doc/${name}.gz KWANTO_DOC_FILES)
endforeach()
kwanto_gzip(${PROJECT_BINARY_DIR}/doc/changelog.Debian ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz
            KWANTO_DOC_FILES)
add_custom_target(compressed_docs ALL DEPENDS ${KWANTO_DOC_FILES})
install(FILES ${KWANTO_DOC_FILES} ${PROJECT_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz ${PROJECT_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kwanto-pdf COMPONENT pdf)
install(FILES debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME kwanto)
install(FILES debian/kwanto-pdf.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kwanto-pdf COMPONENT pdf)
# The system-wide configuration, everything in it commented out: /etc/kwanto
# for an installation in /usr (the package's conffile), the doc folder of any
# other prefix, so that an install into a prefix never writes to /etc.
install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"/usr$\")
        set(kwanto_conf_dir \"\${CMAKE_INSTALL_PREFIX}/../etc/kwanto\")
    else()
        set(kwanto_conf_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
    endif()
    file(INSTALL DESTINATION \"\${kwanto_conf_dir}\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/debian/kwanto.conf\")
")
# The demo: the class KL_____.SDF and its drive C: with printer settings that
# send the report to a file.
if(EXISTS ${PROJECT_SOURCE_DIR}/examples)
    install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kwanto)
set(CPACK_PACKAGE_VENDOR "KWANTO")
set(CPACK_PACKAGE_CONTACT "${KWANTO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KWANTO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KWANTO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KWANTO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# One package per component; kwanto-pdf depends on the same version of
# kwanto, whose kwanto-list it serves.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL kwanto pdf)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_PDF_DEPENDS kwanto)

set(CPACK_DEBIAN_KWANTO_PACKAGE_NAME kwanto)
set(CPACK_DEBIAN_KWANTO_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/debian/conffiles)
string(CONCAT CPACK_DEBIAN_KWANTO_DESCRIPTION
    "grade list of one class in one subject, on a 40x8 screen\n"
    "A teacher opens the list of one class in one subject, types grades while\n"
    "the weighted averages of the student and of the class follow, prints a\n"
    "grade report and leaves; a changed list is written back to its\n"
    "comma-separated file. The program draws a 40x8 screen in the terminal.\n"
    "Its texts are Dutch.\n"
    "kwanto-list makes new lists from a roster, exports them as CSV or XLSX\n"
    "and imports results; the report as a PDF is in the package kwanto-pdf.")
# The reports go to CUPS through libcups, which the program loads with dlopen
# at the first print, so dpkg-shlibdeps cannot see it; lp serves
# KWANTO_PRN='|lp'. The PDF report is kwanto-pdf's.
set(CPACK_DEBIAN_KWANTO_PACKAGE_RECOMMENDS "libcups2, kwanto-pdf")
set(CPACK_DEBIAN_KWANTO_PACKAGE_SUGGESTS "cups-client")

set(CPACK_DEBIAN_PDF_PACKAGE_NAME kwanto-pdf)
set(CPACK_DEBIAN_PDF_PACKAGE_SOURCE kwanto)
string(CONCAT CPACK_DEBIAN_PDF_DESCRIPTION
    "grade report of a KWANTO list as a PDF\n"
    "kwanto-list report, and the program's printer settings pdf:FILE and\n"
    "cups-pdf, draw the grade report of a class as a PDF with real text: a\n"
    "table of every student's grades and averages, the averages of each work\n"
    "and a chart of how its grades fall. It is drawn with cairo and pango,\n"
    "which this package brings; the list program itself needs neither.")
# The PDF is set in DejaVu Sans, found through fontconfig (which takes
# another font where it is missing).
set(CPACK_DEBIAN_PDF_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

if(KWANTO_TESTS)
    # Exit code 77: the tool the test needs is not installed.
    set(KWANTO_PACKAGING_TESTS ${PROJECT_SOURCE_DIR}/tests/packaging)
    string(REPLACE ";" " " programs "${KWANTO_PROGRAMS}")
    add_test(NAME packaging.man_lint
             COMMAND bash ${KWANTO_PACKAGING_TESTS}/man_lint.sh ${KWANTO_MAN_PAGES}
                     ${KWANTO_TRANSLATED_MAN_PAGES})
    add_test(NAME packaging.install_tree COMMAND bash ${KWANTO_PACKAGING_TESTS}/install_tree.sh)
    # Every message of src/ has its translation in each po/LANG.po, none fuzzy.
    add_test(NAME i18n.catalogue
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/i18n/catalogue.sh ${PROJECT_SOURCE_DIR})
    add_test(NAME packaging.debian_package
             COMMAND bash ${KWANTO_PACKAGING_TESTS}/debian_package.sh)
    add_test(NAME packaging.lintian COMMAND bash ${KWANTO_PACKAGING_TESTS}/lintian.sh)
    add_test(NAME packaging.reproducible COMMAND bash ${KWANTO_PACKAGING_TESTS}/reproducible.sh)
    set_tests_properties(packaging.man_lint packaging.install_tree packaging.debian_package
                         packaging.lintian packaging.reproducible
        PROPERTIES LABELS packaging SKIP_RETURN_CODE 77 TIMEOUT 600
        ENVIRONMENT "KWANTO_BUILD_DIR=${PROJECT_BINARY_DIR};KWANTO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KWANTO_PROGRAMS=${programs};KWANTO_CPACK=${CMAKE_CPACK_COMMAND};KWANTO_CMAKE=${CMAKE_COMMAND};LANGUAGE=;LC_MESSAGES=C.UTF-8;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    # The release build of the lintian and reproducibility tests (in a folder
    # of its own, with 4 jobs) runs beside the other tests, at the lowest
    # priority (tests/packaging/release_build.sh), so that the terminal tests
    # are not starved; the two take their release tree one after the other.
    set_tests_properties(packaging.lintian packaging.reproducible
        PROPERTIES RESOURCE_LOCK kwanto_release_tree)
    # Both install from the build tree, which writes its install manifest there.
    set_tests_properties(packaging.install_tree packaging.debian_package
        PROPERTIES RESOURCE_LOCK kwanto_install)
endif()
