# Installation layout and the Debian package of the terminal: the program,
# its desktop entry and its icons in the hicolor theme (the same files as
# scripts/desktop-install.sh puts in place). `make package` builds
# vel-terminal_<version>_<arch>.deb; its dependencies are computed from the
# program's shared libraries by dpkg-shlibdeps.
include(GNUInstallDirs)

install(TARGETS vel-terminal RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/terminal-app/resources/vel-terminal.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 256)
  install(FILES ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vel-terminal.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/terminal-app/resources/icon/icon-terminal-ge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME vel-terminal.svg)
# The licence and the notices of what is compiled in, as Debian keeps them.
install(FILES ${CMAKE_SOURCE_DIR}/installer/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vel-terminal)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vel-terminal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VEL-TIRA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Payment terminal for companies that bank in Vovizaz")
set(CPACK_PACKAGE_DESCRIPTION
    "Checks, repairs and converts payments (forms, invoices, QR codes, accounting exports) into ISO 20022 and bank messages, and hands them to the officer-side service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VEL-TIRA terminal developers <terminal@vel-tira.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening a URL in the browser and the desktop's icon cache.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
