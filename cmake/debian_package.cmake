# "cpack" in the build folder makes the Debian package of the installed program. The shared
# libraries it links are found by dpkg-shlibdeps; what it loads at run time is named here: the Qt
# SQL drivers of the local (Firebird) and the web application (MariaDB) databases, and the
# Firebird client library the first one opens.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pontelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shop figures to the web dashboard, from the Firebird database")
# Debian's control file keeps description lines under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Reads a shop's Firebird database, writes the web dashboard's document and"
  "posts it; optionally mirrors sales, accounts and stock into the web"
  "application's MariaDB database. It runs in the system tray, or without a"
  "window as a user service (systemctl --user enable --now pontelo).")
set(CPACK_PACKAGE_CONTACT "Equipe Pontelo <pontelo@pontelo.example>")
# A Debian package lives under /usr, whatever prefix the build was configured with; installed
# through DESTDIR, so that the install rules see that prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-ibase, libqt6sql6-mysql, libfbclient2")
include(CPack)
