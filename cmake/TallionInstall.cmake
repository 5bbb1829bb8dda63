# Installation in the Debian layout below the prefix: the program in bin, its resources in
# share/tallion (where the program looks for them next to bin), the desktop entry and the
# icon where desktops find them. The service unit is not installed: the program writes one
# for each user who turns the service on. "cpack -G DEB" makes a package of the same files.
include(GNUInstallDirs)

set(TALLION_IDENTIFIER jp.tev.tallion)

install(TARGETS tallion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tallion
        PATTERN desktop EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${TALLION_IDENTIFIER}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/png/300.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME ${TALLION_IDENTIFIER}.png)

set(CPACK_PACKAGE_NAME tallion)
set(CPACK_PACKAGE_VENDOR "TEV")
set(CPACK_PACKAGE_CONTACT "Tallion <support@tallion.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Invoicing for small businesses, in Japanese")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Without the debugging data, as Debian ships programs.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, xdg-utils")
include(CPack)
