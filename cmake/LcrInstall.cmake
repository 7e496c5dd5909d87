# What `cmake --install` puts where, and the Debian package that CPack builds from it
# (`cpack -G DEB` in the build folder).

install(TARGETS talvo-lcr talvo-lcr-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
# The manual pages carry the version.
foreach(page talvo-lcr talvo-lcr-cli)
  configure_file(docs/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# One completion script serves both programs; bash-completion loads it by the command's name.
foreach(program talvo-lcr talvo-lcr-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvo-lcr.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

# Debian package. dpkg-shlibdeps finds the libraries the programs link (Qt 6, the C++ runtime);
# the Qt platform plugins are loaded at run time, so they are named here.
set(CPACK_PACKAGE_NAME talvo-lcr)
set(CPACK_PACKAGE_VENDOR "TALVO")
set(CPACK_PACKAGE_CONTACT "TALVO LCR maintainers <talvo-lcr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control program for TALVO LCR meters over a serial line")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Connects to a TALVO LCR meter on a serial port, shows up to four measured parameters live,\n"
  "sweeps frequency, voltage or current, logs at an interval or per key press and writes the\n"
  "results to CSV files. Includes the command-line tool talvo-lcr-cli and a simulated\n"
  "instrument.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY talvo-lcr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are laid out for Arial: Liberation Sans has its metrics, so the value window's
# readings keep their designed size.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# The spreadsheet destinations drive LibreOffice Calc; everything else works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc")
include(CPack)
