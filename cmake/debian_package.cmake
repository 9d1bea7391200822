# "cpack" in the build folder makes the Debian packages: pontelo, the installed program, and
# pontelo-painel, the dashboard service as a system service (one component each). The shared
# libraries they link are found by dpkg-shlibdeps; what they load at run time is named here: the
# Qt SQL drivers of the local (Firebird) and the web application (MariaDB) databases, and the
# Firebird client library the first one opens; the SQLite and MariaDB drivers of the service's
# store.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pontelo)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programa)
if(TARGET dashboard-service)
  list(APPEND CPACK_COMPONENTS_ALL painel)
endif()
set(CPACK_DEBIAN_PROGRAMA_PACKAGE_NAME pontelo)
set(CPACK_DEBIAN_PAINEL_PACKAGE_NAME pontelo-painel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description begins with its own summary line (a summary common to both would be
# put before either); Debian's control file keeps description lines under 80 characters.
string(JOIN "\n" CPACK_DEBIAN_PROGRAMA_DESCRIPTION
  "Shop figures to the web dashboard, from the Firebird database"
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
set(CPACK_DEBIAN_PROGRAMA_PACKAGE_DEPENDS "libqt6sql6-ibase, libqt6sql6-mysql, libfbclient2")

set(CPACK_DEBIAN_PAINEL_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PAINEL_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-mysql, adduser")
string(JOIN "\n" CPACK_DEBIAN_PAINEL_DESCRIPTION
  "Pontelo dashboard service for the shops' figures"
  "Receives the documents and registrations the Pontelo program posts and"
  "shows each shop owner a page behind a login. Runs as a hardened systemd"
  "system service under its own user; keeps its data in SQLite or, for"
  "several processes, in a MariaDB database.")
# The maintainer scripts make the service's user and data folder; the configuration is the
# administrator's (a conffile).
set(CPACK_DEBIAN_PAINEL_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/painel/postinst ${PROJECT_SOURCE_DIR}/packaging/painel/prerm
  ${PROJECT_SOURCE_DIR}/packaging/painel/postrm ${PROJECT_SOURCE_DIR}/packaging/painel/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
