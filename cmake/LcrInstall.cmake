# What `cmake --install` puts where, and the Debian package that CPack builds from it
# (`cpack -G DEB` in the build folder).

install(TARGETS talvo-lcr talvo-lcr-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS talvo-lcr-calc talvo-lcr-plot LIBRARY DESTINATION ${LCR_MODULE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/lcr.html DESTINATION ${LCR_DATA_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvo-lcr.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvo-lcr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvo-lcr-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME talvo-lcr.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.talvo.talvo_lcr.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual pages carry the version; they and the changelog are installed compressed, as
# man and Debian's tools expect (gzip -n: the same bytes on every build).
find_program(LCR_GZIP gzip REQUIRED)
function(lcr_install_gzipped source name destination)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${LCR_GZIP} -9nc ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  add_custom_target(lcr_gzip_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
include(${PROJECT_SOURCE_DIR}/cmake/LcrParameterNames.cmake)
configure_file(docs/talvo-lcr.1.in ${PROJECT_BINARY_DIR}/man/talvo-lcr.1 @ONLY)
# The command-line page lists the circuit elements and presets, filled in from their tables.
configure_file(docs/talvo-lcr-cli.1.in ${PROJECT_BINARY_DIR}/man/talvo-lcr-cli.1.versioned @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/talvo-lcr-cli.1
  COMMAND circuit_man_text ${PROJECT_BINARY_DIR}/man/talvo-lcr-cli.1.versioned
          ${PROJECT_BINARY_DIR}/man/talvo-lcr-cli.1
  DEPENDS circuit_man_text ${PROJECT_BINARY_DIR}/man/talvo-lcr-cli.1.versioned VERBATIM)
foreach(page talvo-lcr talvo-lcr-cli)
  lcr_install_gzipped(${PROJECT_BINARY_DIR}/man/${page}.1 ${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# Copyright and changelog under the package's name, where Debian's tools look for them.
set(LCR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/talvo-lcr)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${LCR_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME talvo-lcr)
lcr_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/debian/changelog changelog.Debian
                    ${LCR_DOC_DIR})
# One completion script serves both programs; bash-completion loads it by the command's name.
configure_file(packaging/talvo-lcr.bash-completion
               ${PROJECT_BINARY_DIR}/packaging/talvo-lcr.bash-completion @ONLY)
foreach(program talvo-lcr talvo-lcr-cli)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/talvo-lcr.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# `cmake --build build --target uninstall` removes what the last `cmake --install` put in place,
# as listed in the build folder's install_manifest.txt.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)

# Debian package. dpkg-shlibdeps finds the libraries the programs link (Qt 6, the C++ runtime);
# the Qt platform plugins are loaded at run time, so they are named here.
set(CPACK_PACKAGE_NAME talvo-lcr)
set(CPACK_PACKAGE_VENDOR "TALVO")
set(LCR_MAINTAINER "TALVO LCR maintainers <talvo-lcr@example.org>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${LCR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control program for TALVO LCR meters over a serial line")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Connects to a TALVO LCR meter on a serial port, shows up to four measured\n"
  "parameters live, sweeps frequency, voltage or current, logs at an interval or\n"
  "per key press and writes the results to CSV files or LibreOffice Calc\n"
  "workbooks with charts. Includes the command-line tool talvo-lcr-cli and a\n"
  "simulated instrument.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY talvo-lcr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of this packaging of the upstream version (talvo-lcr_4.3-1_amd64.deb).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are laid out for Arial: Liberation Sans has its metrics, so the value window's
# readings keep their designed size.
# The catalogue of runs is an SQLite file through Qt's SQLite driver (a plugin: no shared
# library dependency shows it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, libqt6sql6-sqlite")
# The spreadsheet destinations drive LibreOffice Calc, and a lab's shared catalogue needs
# Qt's PostgreSQL driver; everything else works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc, libqt6sql6-psql")
include(CPack)
